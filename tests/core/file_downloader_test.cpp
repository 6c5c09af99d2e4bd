/*
 * Downloads from a small HTTP server on the loopback address and checks the callbacks, the local
 * file and the log. The test thread drives the downloader through Update while the server's own
 * thread answers, and atomics carry the signals between the two. A handler can hold its connection
 * until released, which lets a test look at a half-finished transfer or show that a time-out ended
 * it without the server's help. Failure cases expect a final callback with false and no new
 * content at the target path.
 */
#include "core/services/file_downloader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "service_fixture.h"

using core_test::ServiceTest;
using Kestrova::Runtime::Services::FileDownloader;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Loops because send may take only part of the bytes. It gives up quietly on an error, since a
// client that hangs up early is expected in several tests.
void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed connection an error return; otherwise SIGPIPE could end the
        // whole test process.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// An HTTP server on 127.0.0.1 that serves each connection with `handler`. Its thread stops when
// the server is destroyed or after ten seconds, whichever comes first.
class LoopbackServer {
  public:
    using Handler = std::function<void(int fd, const std::string& request, LoopbackServer& server)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname reads it back below, so parallel
        // runs don't collide.
        address.sin_port = 0;
        socklen_t size = sizeof(address);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listen_, 8) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            // On this path no thread is started, and the destructor copes with that through its
            // joinable check.
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        port_ = ntohs(address.sin_port);
        // Started last, once the socket is listening and the port is known, because Serve uses the
        // socket at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // The flag comes before the join, as it ends both the accept loop and a handler stuck in
        // WaitForRelease. The socket is closed only after the thread has stopped using it.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Counts a connection once its headers have been read and before its handler runs, so a
    // handler finds its own request included.
    int requests() const { return requests_; }
    // Lets a handler that holds its connection go on.
    void Release() { released_ = true; }
    // Waits (bounded) until released or stopping.
    void WaitForRelease() const {
        // At most 500 waits of 10 ms, about five seconds, so a forgotten Release cannot hang a
        // test.
        for (int i = 0; i < 500 && !released_ && !stop_; ++i) std::this_thread::sleep_for(10ms);
    }

  private:
    void Serve() {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{listen_, POLLIN, 0};
            // Waits in slices of 20 ms so that the stop flag is seen soon; a plain blocking accept
            // would leave the destructor's join waiting.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request = ReadHeaders(fd);
            ++requests_;
            handler_(fd, request, *this);
            ::close(fd);
        }
    }
    std::string ReadHeaders(int fd) const {
        std::string request;
        char buffer[1024];
        // Reads until the blank line that ends the headers, the peer closes, or 100 rounds have
        // passed. The result can therefore be incomplete or empty.
        for (int i = 0; i < 100 && request.find("\r\n\r\n") == std::string::npos; ++i) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        return request;
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Stays set once released, so later connections to the same server no longer wait.
    std::atomic<bool> released_{false};
    std::atomic<int> requests_{0};
};

// The announced length is separate from the body so that a response can promise more than it
// sends, as in a body cut short.
std::string Response(std::string_view status, std::string_view body, size_t announced) {
    return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(announced) +
           "\r\nConnection: close\r\n\r\n" + std::string(body);
}

}  // namespace

class FileDownloaderTest : public ServiceTest {
  protected:
    fs::path Local() const { return data() / "files" / "level.bin"; }

    struct Outcome {
        // Empty until the final callback arrives. An empty optional differs from false, so
        // comparing with false also fails when no callback came.
        std::optional<bool> finished;
        std::vector<float> progress;
    };
    // The callbacks keep a reference to the outcome, so it must stay alive for as long as they can
    // still be called.
    void Start(FileDownloader& downloader, Outcome& outcome) {
        downloader.Download([&outcome](float p) { outcome.progress.push_back(p); },
                            [&outcome](bool ok) { outcome.finished = ok; });
    }
    bool WaitFor(FileDownloader& downloader, Outcome& outcome) {
        return StepUntilDone([&] {
            // Update comes before the check, so a result delivered by this very call ends the
            // wait.
            downloader.Update();
            return outcome.finished.has_value();
        });
    }
    // A server that sends `bytes` and then holds the connection: the download, set up by
    // `configure`, fails on its own before the server lets go, and the local file stays.
    void ExpectAFailureWhileTheServerHolds(const std::string& bytes, const std::function<void(FileDownloader&)>& configure) {
        WriteFile(Local(), "old");
        // Set only when the handler stops waiting. Release comes after the check below, so true
        // there would mean that the server's own five-second limit ran out first. Declared before
        // the server because the server's thread writes to it.
        std::atomic<bool> serverGaveUp{false};
        LoopbackServer server([&](int fd, const std::string&, LoopbackServer& s) {
            SendAll(fd, bytes);
            s.WaitForRelease();
            serverGaveUp = true;
        });
        FileDownloader downloader(server.Url("/level.bin"), Local().string());
        configure(downloader);
        Outcome outcome;
        Start(downloader, outcome);
        ASSERT_TRUE(WaitFor(downloader, outcome));
        EXPECT_FALSE(serverGaveUp) << "the download waited for the server to let go";
        EXPECT_EQ(outcome.finished, false);
        EXPECT_EQ(ReadFile(Local()), "old");
        server.Release();
    }
};

TEST_F(FileDownloaderTest, WritesTheBodyAndReportsProgress) {
    const std::string body(100000, 'x');
    LoopbackServer server([&](int fd, const std::string& request, LoopbackServer& s) {
        EXPECT_EQ(request.rfind("GET /level.bin HTTP/1.1\r\n", 0), 0u) << request;
        std::string all = Response("200 OK", body, body.size());
        // Leaves off the last 50000 bytes: the first part holds the headers and half of the
        // 100000-byte body, the second the rest.
        size_t half = all.size() - body.size() / 2;
        SendAll(fd, std::string_view(all).substr(0, half));
        s.WaitForRelease();
        SendAll(fd, std::string_view(all).substr(half));
    });
    FileDownloader downloader(server.Url("/level.bin"), Local().string());
    Outcome outcome;
    Start(downloader, outcome);
    EXPECT_TRUE(downloader.isDownloading());

    // Half the body is in: progress shows it while the rest is held back.
    EXPECT_TRUE(StepUntilDone([&] {
        downloader.Update();
        // The wait ends on reported progress, not on time, so it does not depend on how fast the
        // first half arrives.
        return !outcome.progress.empty() && outcome.progress.back() >= 0.5f;
    }));
    EXPECT_FALSE(outcome.finished.has_value());
    EXPECT_LT(outcome.progress.back(), 1.0f);
    server.Release();

    ASSERT_TRUE(WaitFor(downloader, outcome));
    EXPECT_EQ(outcome.finished, true);
    EXPECT_EQ(ReadFile(Local()), body);
    EXPECT_TRUE(host_.LogContains("Downloaded file to path: " + Local().string()));
    EXPECT_FALSE(downloader.isDownloading());
    // Progress may repeat a value but must never go back.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
}

TEST_F(FileDownloaderTest, FailuresReportFalseAndLeaveTheFileAlone) {
    struct Case {
        const char* name;
        std::string response;  // empty: the connection closes without an answer
    };
    // "broken body" announces 1000 bytes, sends 11 and closes. The error answers are complete, so
    // there only the status can make the download fail, and their text must not end up in the
    // file.
    const Case cases[] = {
        {"not found", Response("404 Not Found", "not found", 9)},
        {"server error", Response("500 Internal Server Error", "oops", 4)},
        {"broken body", Response("200 OK", "only a part", 1000)},
        {"no answer", ""},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so every failure meets an existing file it could damage.
        WriteFile(Local(), "old");
        LoopbackServer server(
            [&](int fd, const std::string&, LoopbackServer&) { SendAll(fd, c.response); });
        FileDownloader downloader(server.Url("/level.bin"), Local().string());
        Outcome outcome;
        Start(downloader, outcome);
        ASSERT_TRUE(WaitFor(downloader, outcome)) << c.name;
        EXPECT_EQ(outcome.finished, false) << c.name;
        EXPECT_EQ(ReadFile(Local()), "old") << c.name;
        // A failed download must not leave a partial file next to the target either.
        EXPECT_FALSE(fs::exists(Local().string() + ".part")) << c.name;
    }
}

// Redirects are followed up to the cap; an endless chain fails there.
TEST_F(FileDownloaderTest, RedirectsAreFollowedUpToTheCap) {
    struct Case {
        int redirectsBeforeTheFile;  // -1: never ends
        bool ok;
        int requests;
    };
    // With a cap of 3, three redirects cost three requests and the fourth gets the file. With
    // four, the fourth answer is one redirect too many, so the download fails after the same four
    // requests, as it does for the endless chain.
    for (const Case& c : {Case{2, true, 3}, Case{3, true, 4}, Case{4, false, 4}, Case{-1, false, 4}}) {
        SCOPED_TRACE(c.redirectsBeforeTheFile);
        LoopbackServer server([&](int fd, const std::string&, LoopbackServer& s) {
            // The current request is already counted: with two redirects, requests 1 and 2 are
            // redirected and request 3 gets the file.
            const bool redirect = c.redirectsBeforeTheFile < 0 || s.requests() <= c.redirectsBeforeTheFile;
            SendAll(fd, redirect ? "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n"
                                   "Connection: close\r\n\r\n"
                                 : Response("200 OK", "file", 4));
        });
        FileDownloader downloader(server.Url("/level.bin"), Local().string());
        downloader.maxRedirects = 3;
        Outcome outcome;
        Start(downloader, outcome);
        ASSERT_TRUE(WaitFor(downloader, outcome));
        EXPECT_EQ(outcome.finished, c.ok);
        EXPECT_EQ(server.requests(), c.requests);
    }
}

// A server that stops sending in the middle of the body: the download fails on its own, while
// the server still holds the connection.
TEST_F(FileDownloaderTest, AStalledTransferFailsAfterTheStallTimeOut) {
    // One byte of the promised 1000 arrives and then nothing. The one-second limit has to act well
    // before the server stops holding after about five.
    ExpectAFailureWhileTheServerHolds(Response("200 OK", "p", 1000),
                                      [](FileDownloader& downloader) { downloader.stallTimeoutSeconds = 1; });
}

// A server that keeps sending, slowly enough never to stall: the total time-out ends it.
TEST_F(FileDownloaderTest, ATransferThatNeverEndsFailsAfterTheTotalTimeOut) {
    WriteFile(Local(), "old");
    std::atomic<bool> serverGaveUp{false};
    LoopbackServer server([&](int fd, const std::string&, LoopbackServer&) {
        // Promises far more than the 80 bytes that follow, so the transfer cannot complete
        // normally.
        SendAll(fd, Response("200 OK", "", 100000));
        for (int i = 0; i < 80; ++i) {  // eight seconds of a byte every tenth, while the client stays
            // Sending fails once the client has hung up, and the handler then leaves without
            // setting the flag.
            if (::send(fd, "x", 1, MSG_NOSIGNAL) <= 0) return;
            std::this_thread::sleep_for(100ms);
        }
        serverGaveUp = true;
    });
    FileDownloader downloader(server.Url("/level.bin"), Local().string());
    // Set far beyond the test's length, so that only the total limit of one second can end the
    // transfer.
    downloader.stallTimeoutSeconds = 60;
    downloader.totalTimeoutSeconds = 1;
    Outcome outcome;
    Start(downloader, outcome);
    ASSERT_TRUE(WaitFor(downloader, outcome));
    EXPECT_FALSE(serverGaveUp) << "the download waited for the server to stop";
    EXPECT_EQ(outcome.finished, false);
    EXPECT_EQ(ReadFile(Local()), "old");
}

// The cap holds as bytes arrive when no length is announced, and before any byte of the body
// for a length announced past it.
TEST_F(FileDownloaderTest, ABodyPastTheSizeCapFailsAsItArrives) {
    struct Case {
        const char* name;
        std::string headers;
        // How many body bytes follow the headers. It is 0 where the announced length alone has to
        // cause the failure.
        size_t sent;
        const char* logLine;
    };
    // Both bodies of 5000 bytes pass the 4096 cap. The chunk size is hexadecimal: 1388 is 5000,
    // matching the bytes sent. The last case announces 2 to the power of 40 bytes and sends none.
    const Case cases[] = {
        {"no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 5000, "failed: larger than 4096 bytes"},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n", 5000,
         "failed: larger than 4096 bytes"},
        {"a length past the cap", Response("200 OK", "", 1LL << 40), 0, "failed: Maximum file size exceeded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same line, so one left from an earlier case could otherwise pass
        // for the current one.
        engine::Log::ClearCaptured();
        ExpectAFailureWhileTheServerHolds(c.headers + std::string(c.sent, 'x'),
                                          [](FileDownloader& downloader) { downloader.maxFileBytes = 4096; });
        EXPECT_TRUE(host_.LogContains(c.logLine));
    }
}

TEST_F(FileDownloaderTest, OnlyWebAddressesAreFetched) {
    // The file really exists, so a downloader that accepted file addresses would have something to
    // copy.
    WriteFile(data() / "secret.txt", "secret");
    std::string closed;
    {
        // Started and destroyed just to get a port where nothing listens any more, so the third
        // address meets a refused connection.
        LoopbackServer gone([](int, const std::string&, LoopbackServer&) {});
        closed = gone.Url("/closed");
    }
    for (std::string url :
         {"file://" + (data() / "secret.txt").string(), std::string("ftp://127.0.0.1/x"), closed}) {
        FileDownloader downloader(url, Local().string());
        Outcome outcome;
        Start(downloader, outcome);
        ASSERT_TRUE(WaitFor(downloader, outcome)) << url;
        EXPECT_EQ(outcome.finished, false) << url;
        EXPECT_FALSE(fs::exists(Local())) << url;
    }
}

TEST_F(FileDownloaderTest, CancelledOrDestroyedDownloadsCallNothing) {
    // Sends a few bytes of a long body and then holds, so the transfer is still running when it is
    // cancelled or destroyed.
    auto holdConnection = [](int fd, const std::string&, LoopbackServer& s) {
        SendAll(fd, Response("200 OK", "first bytes", 100000));
        s.WaitForRelease();
    };
    {
        LoopbackServer server(holdConnection);
        FileDownloader downloader(server.Url("/level.bin"), Local().string());
        Outcome outcome;
        Start(downloader, outcome);
        // Waits until the request has reached the server; cancelling sooner might test a download
        // that had not yet connected. Update is not called here, so no progress can have been
        // delivered before the cancel.
        ASSERT_TRUE(StepUntilDone([&] { return server.requests() == 1; }));
        downloader.CancelDownload();
        EXPECT_FALSE(downloader.isDownloading());
        server.Release();
        // Several rounds of Update and Step give a late callback the chance to show itself before
        // the checks below.
        for (int i = 0; i < 10; ++i) {
            downloader.Update();
            host_.Step();
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_FALSE(outcome.finished.has_value());
        EXPECT_TRUE(outcome.progress.empty());
        EXPECT_FALSE(fs::exists(Local()));
    }
    {
        LoopbackServer server(holdConnection);
        Outcome outcome;
        // Held by pointer so that it can be destroyed in mid-transfer while the outcome and the
        // server live on. A stray callback would then still write to a valid outcome and be
        // noticed.
        auto downloader =
            std::make_unique<FileDownloader>(server.Url("/level.bin"), Local().string());
        Start(*downloader, outcome);
        ASSERT_TRUE(StepUntilDone([&] { return server.requests() == 1; }));
        downloader.reset();
        server.Release();
        host_.Step(3);
        EXPECT_FALSE(outcome.finished.has_value());
    }
}

TEST_F(FileDownloaderTest, ASecondRequestWhileOneRunsIsRefused) {
    LoopbackServer server([](int fd, const std::string&, LoopbackServer& s) {
        // Holds back the whole answer, so the first download is certain to be running when the
        // second is requested.
        s.WaitForRelease();
        SendAll(fd, Response("200 OK", "done", 4));
    });
    FileDownloader downloader(server.Url("/level.bin"), Local().string());
    Outcome first;
    Outcome second;
    Start(downloader, first);
    Start(downloader, second);
    // No Update has run yet, so the refusal must reach the callback inside the Download call. The
    // first download goes on untouched and finishes below.
    EXPECT_EQ(second.finished, false);
    EXPECT_TRUE(host_.LogContains("is already running; the new request is refused"));
    server.Release();
    ASSERT_TRUE(WaitFor(downloader, first));
    EXPECT_EQ(first.finished, true);
    EXPECT_EQ(ReadFile(Local()), "done");
}
