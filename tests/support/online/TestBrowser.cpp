// A stand-in for the user's web browser in the authorization tests: registered as the desktop's https
// handler, it is started with the authorization link, fetches it and follows every redirect (Google's
// answer to the listener on the loopback address, the listener's own to "/success"), as a browser
// does when the user has already accepted. Each address it reached is appended to the file named by
// QRVN_TEST_BROWSER_LOG, one line "status address".
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    if (!curl)
        return 3;
    std::string address = argv[1];
    std::string log;
    int result = 0;
    for (int hop = 0; hop < 10 && !address.empty(); ++hop) {
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
        if (curl_easy_perform(curl) != CURLE_OK) {
            result = 4;
            break;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        log += std::to_string(status) + " " + address + "\n";
        char* next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        address = (status / 100 == 3 && next) ? next : "";
    }
    curl_easy_cleanup(curl);
    if (const char* path = std::getenv("QRVN_TEST_BROWSER_LOG")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fputs(log.c_str(), file);
            std::fclose(file);
        }
    }
    return result;
}
