/*
 * Drives GetSaveFileNameW with a scripted presenter in place of a real dialog and checks both
 * directions: what the presenter is told, and what comes back in the caller's buffer, offsets and
 * error code. Answers are queued before the call and used up one per call, in order. The last test
 * installs no presenter.
 */
#include "platform/files/FileDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Owns the storage that ofn points into. A copy's ofn would still point at the original's buffer
// and filter, so use the object where it was made and keep it alive through the call.
struct SaveDialog {
    std::vector<char16_t> buffer;
    OPENFILENAMEW ofn{};

    SaveDialog(const CString& filter, const char16_t* name, DWORD size = 260) : buffer(size, u'\0'), m_filter(filter)
    {
        // Copies the name without its terminator; the zeros that fill the buffer end it. The name
        // must therefore be shorter than size.
        std::copy(name, name + std::char_traits<char16_t>::length(name), buffer.begin());
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = m_filter.GetString();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = size;
        ofn.lpstrTitle = u"Browse";
        ofn.lpstrDefExt = u"vcf";
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    }
    CString Result() const { return CString(buffer.data()); }

private:
    CString m_filter;
};

// A NUL inside a literal would end the text when it is read through a pointer, so bars stand in
// for NULs until the string is built. The closing "||" becomes the empty string that ends the
// list.
CString Filter(const char16_t* text)
{
    CString filter(text);
    filter.Replace(u'|', u'\0');
    return filter;
}

} // namespace

TEST(GetSaveFileNameW, PresenterSeesTheRequestAndTheChosenPathComesBack)
{
    CScriptedFileDialogPresenter presenter;
    CScopedFileDialogPresenter install(presenter);
    presenter.QueuePath(u"/home/u/Documents/Anna");
    presenter.QueuePath(u"/home/u/Documents/anna.card.vcf");
    SaveDialog dialog(Filter(u"VCF File (*.vcf)|*.vcf|All Files (*.*)|*.*||"), u"Anna.vcf");

    ASSERT_TRUE(GetSaveFileNameW(&dialog.ofn));
    EXPECT_EQ(dialog.Result(), CString(u"/home/u/Documents/Anna.vcf")); // default extension added
    // "/home/u/Documents/" is 18 units long, so the name starts at 18, and "Anna." puts the
    // extension at 23.
    EXPECT_EQ(dialog.ofn.nFileOffset, 18);
    EXPECT_EQ(dialog.ofn.nFileExtension, 23);

    // This path already has an extension, so none is added. The buffer now starts out with the
    // first result, so "Anna.vcf" is found in requests[0].
    ASSERT_TRUE(GetSaveFileNameW(&dialog.ofn));
    EXPECT_EQ(dialog.Result(), CString(u"/home/u/Documents/anna.card.vcf"));

    auto requests = presenter.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const FileDialogRequest& r = requests[0];
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, CString(u"VCF File (*.vcf)"));
    EXPECT_EQ(r.filters[0].pattern, CString(u"*.vcf"));
    EXPECT_EQ(r.filters[1].pattern, CString(u"*.*"));
    EXPECT_EQ(r.fileName, CString(u"Anna.vcf"));
    EXPECT_EQ(r.title, CString(u"Browse"));
    EXPECT_EQ(r.defaultExtension, CString(u"vcf"));
    EXPECT_EQ(r.flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
}

TEST(GetSaveFileNameW, CancelAndErrorsLeaveTheBufferAndSetTheError)
{
    CScriptedFileDialogPresenter presenter;
    CScopedFileDialogPresenter install(presenter);
    SaveDialog dialog(Filter(u"All Files (*.*)|*.*||"), u"x.vcf", 12);

    // A cancel and a failure both return FALSE; only the extended error, zero for a cancel, tells
    // them apart.
    EXPECT_FALSE(GetSaveFileNameW(&dialog.ofn)); // nothing queued: cancelled
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(dialog.Result(), CString(u"x.vcf"));

    FileDialogAnswer failure;
    failure.error = CDERR_DIALOGFAILURE;
    presenter.QueueAnswer(failure);
    EXPECT_FALSE(GetSaveFileNameW(&dialog.ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);

    // The path has 21 units and the buffer holds 12, terminator included. Nothing is written, not
    // even a shortened path.
    presenter.QueuePath(u"/a/very/long/name.vcf");
    EXPECT_FALSE(GetSaveFileNameW(&dialog.ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(dialog.Result(), CString(u"x.vcf"));
}

TEST(GetSaveFileNameW, WithoutADisplayTheDialogIsCancelled)
{
    SaveDialog dialog(Filter(u"All Files (*.*)|*.*||"), u"x.vcf");
    EXPECT_FALSE(GetSaveFileNameW(&dialog.ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}
