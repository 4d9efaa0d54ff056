// The shared golden comparison: a golden that is missing fails the test that names it (and says which
// file and how to make it), unless the run was asked to write the goldens; a present one is compared.
#include "support/draw/GoldenCompare.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class GoldenCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("qrvn-golden-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        m_data.emplace("QRVN_TEST_DATA", m_root.c_str());
        m_picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 6);
        cairo_t* cr = cairo_create(m_picture);
        cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    void TearDown() override
    {
        cairo_surface_destroy(m_picture);
        m_data.reset();
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
    std::optional<ScopedEnv> m_data;
    cairo_surface_t* m_picture = nullptr;
};

} // namespace

TEST_F(GoldenCompare, AMissingGoldenFailsAndSaysWhichFileAndHowToMakeIt)
{
    ScopedEnv compare("QRVN_UPDATE_GOLDENS", nullptr);
    const std::string path = testsupport::GoldenPath("absent-white-96.png");
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = testsupport::CompareWithGolden(m_picture, "absent-white-96.png", 8), path);
    EXPECT_EQ(result, -1);
    EXPECT_NONFATAL_FAILURE(testsupport::CompareWithGolden(m_picture, "absent-white-96.png", 8),
                            "QRVN_UPDATE_GOLDENS=1");
    EXPECT_FALSE(std::filesystem::exists(path)) << "a comparing run never writes a golden";
}

TEST_F(GoldenCompare, ARunThatWritesGoldensMakesTheMissingOneAndTheNextRunComparesWithIt)
{
    {
        ScopedEnv update("QRVN_UPDATE_GOLDENS", "1");
        EXPECT_EQ(testsupport::CompareWithGolden(m_picture, "made-white-96.png", 8), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(testsupport::GoldenPath("made-white-96.png")));
    ScopedEnv compare("QRVN_UPDATE_GOLDENS", nullptr);
    EXPECT_EQ(testsupport::CompareWithGolden(m_picture, "made-white-96.png", 8), 0);

    // A picture that strays is counted pixel by pixel, within the tolerance.
    cairo_t* cr = cairo_create(m_picture);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, 2, 3);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_picture);
    EXPECT_EQ(testsupport::CompareWithGolden(m_picture, "made-white-96.png", 8), 6);
}
