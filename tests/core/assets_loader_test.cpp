/*
 * Checks how AssetsLoader instantiates labelled templates and loads sprites by address, from
 * packaged files, from the device and over HTTP. The fixture owns a TestHost, writes pictures
 * below its data folder and replaces the Addressables catalogue, clearing the cache before and
 * after a test. Loads finish while the host steps frames, so a test starts a task, waits through
 * Wait or WaitForDownload, and then reads Result. Downloads talk to small servers on loopback,
 * each with a thread of its own that its destructor stops and joins. Failures are expected as null
 * sprites, several of them with a log line.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/services/assets_loader.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"

using namespace engine;
using Kestrova::Task;
using Kestrova::Runtime::Utils::AssetsLoader;
using engine::testing::TestHost;

namespace loader_test {

// Marks the object a template makes.
class Marker : public Component {};

// Pictures from outside are PNG or JPEG; SVG is read only from the game's own files.
const char kSvgPicture[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\"><rect width=\"8\" height=\"4\" fill=\"#0f0\"/></svg>";

// An 8 × 4 green PNG.
std::string PngPicture() {
    // The picture is encoded in memory, so the tests need no binary file beside them. The stream
    // runs over a fixed buffer of 4096 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 255, 0, 255));
    std::string bytes(4096, '\0');
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument, 0, leaves the stream open after saving. Its position then tells how many
    // bytes were written, and the buffer is cut to that length before the stream is closed.
    IMG_SavePNG_RW(surface, out, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return bytes;
}

// A socket listening on 127.0.0.1 at a free port, which goes to `port` (left 0 when it fails).
int ListenOnLoopback(int backlog, int& port) {
    // The zeroed address leaves the port at 0, which makes the system choose a free one;
    // getsockname then reads back which. The descriptor is returned even when a later step fails,
    // so the caller has to close it whenever it is not negative, and should judge success by
    // `port`.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd, backlog) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    return fd;
}

// Answers GET requests on 127.0.0.1 from a table of paths; anything else is a 404. Serves at
// most `maxRequests` connections and stops after a few idle seconds.
class LoopbackServer {
public:
    explicit LoopbackServer(std::map<std::string, std::string> pages, int maxRequests = 4) : pages_(std::move(pages)) {
        // The descriptor and port are set before the thread starts, so the thread reads them
        // without a lock. When listening fails no thread is started and port() stays 0, which a
        // test should check first.
        fd_ = ListenOnLoopback(4, port_);
        if (port_ == 0) return;
        thread_ = std::thread([this, maxRequests] { Serve(maxRequests); });
    }
    ~LoopbackServer() {
        // The order matters: the flag ends the loop in Serve, the join waits for it, and only then
        // is the descriptor closed. Closing first would leave the thread polling a descriptor
        // number that something else may have taken over.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

private:
    void Serve(int maxRequests) {
        // Each empty poll lasts 100 ms and 50 of them end the loop, about five seconds. The idle
        // count is not reset by a connection, so it adds up over the server's whole life. The flag
        // is looked at between polls, which keeps the destructor's wait short when no client is
        // being answered.
        for (int served = 0, idle = 0; served < maxRequests && idle < 50 && !stop_;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                ++idle;
                continue;
            }
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            ++served;
            Answer(client);
            ::close(client);
        }
    }
    void Answer(int client) {
        std::string request;
        char buffer[1024];
        // Reads until the blank line that ends the request headers, since a request may arrive in
        // pieces. Twenty reads and 200 ms of silence are the limits, so a client that stalls
        // cannot hold the thread.
        for (int reads = 0; reads < 20 && request.find("\r\n\r\n") == std::string::npos; ++reads) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) break;
            ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        // Only the first two words of the request line count: "GET /pic.png HTTP/1.1" gives the
        // path "/pic.png". The method is read just to get past it. An empty request leaves the
        // path empty, and that is looked up like the others.
        std::istringstream line(request);
        std::string method, path;
        line >> method >> path;
        auto it = pages_.find(path);
        std::string body = it == pages_.end() ? "not found" : it->second;
        // The length and the closing header tell the client where the body ends and that the next
        // request needs a new connection. One request therefore uses up one of `maxRequests`.
        std::string response = std::string(it == pages_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                               body;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
    }

    std::map<std::string, std::string> pages_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the thread that destroys the server and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Answers one connection on 127.0.0.1 with `head` and then `filler` zero bytes, and holds it
// open for eight seconds unless the client goes first.
class HoldingServer {
public:
    // The head is moved into the thread's closure, so the reference Serve receives stays valid for
    // as long as the thread runs.
    HoldingServer(std::string head, long long filler) {
        fd_ = ListenOnLoopback(1, port_);
        if (port_ == 0) return;
        thread_ = std::thread([this, head = std::move(head), filler] { Serve(head, filler); });
    }
    ~HoldingServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve(const std::string& head, long long filler) {
        // Waits up to five seconds for its single client. The stop flag is not looked at during
        // this poll, so destroying a server nobody connected to can take that long.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return;
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        char buffer[1024];
        ::recv(client, buffer, sizeof(buffer), 0);
        // The request is read but not examined, so every path gets the same answer. A head that
        // was not sent whole counts as a closed connection, and both loops below are then skipped.
        // MSG_NOSIGNAL turns writing to a departed client into an error instead of a signal that
        // would end the test process.
        bool open = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
        const std::string zeros(1 << 16, '\0');
        // The filler goes out in blocks of 65536 bytes: the cap plus 1 MiB, 69206016 bytes, takes
        // 1056 of them. A failed send means the client has hung up, which is what a download
        // stopped at the cap brings about.
        for (long long left = filler; open && left > 0 && !stop_; left -= static_cast<long long>(zeros.size()))
            open = ::send(client, zeros.data(), static_cast<size_t>(std::min<long long>(left, 1 << 16)), MSG_NOSIGNAL) > 0;
        // Eighty polls of 100 ms make the eight seconds. A readable socket that yields no bytes
        // means the client has closed, which ends the wait early; further data from the client is
        // dropped and the wait goes on.
        for (int i = 0; open && i < 80 && !stop_; ++i) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 100) > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0) open = false;
        }
        ::close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Holds the host, the picture folder and a catalogue of two templates under one label.
class AssetsLoaderTest : public ::testing::Test {
protected:
    AssetsLoaderTest() {
        dir = host.dataDir() / "pictures";
        std::filesystem::create_directories(dir);
        // Cleared before the new catalogue is set, so that nothing loaded by an earlier test
        // answers in this one.
        Addressables::ClearCache();
        // The last string of an entry is the name its template is registered under below. Both
        // entries carry the label "coins", and their order here is the order in which the handles
        // are expected. The second address contains the full type name with its namespace, which
        // is what the lookup by component type goes by.
        Addressables::SetCatalogue({
            {"prefabs/coin", "", {"coins"}, "LoaderCoin"},
            {"prefabs/loader_test::Marker", "", {"coins"}, "LoaderMarked"},
        });
        Templates::Register("LoaderCoin", [](Transform* parent) { return GameObject::Create("Coin", parent); });
        Templates::Register("LoaderMarked", [](Transform* parent) {
            GameObject* go = GameObject::Create("Marked", parent);
            go->AddComponent<Marker>();
            return go;
        });
    }
    ~AssetsLoaderTest() override { Addressables::ClearCache(); }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed before the path is returned
        // and can be loaded at once.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    template <class T>
    bool Wait(const Task<T>& task) {
        // The limit turns a task that does not complete into a false result, and so into a failed
        // assertion instead of a hang.
        return host.StepUntil([&] { return task.IsCompleted(); }, 600);
    }
    // Downloads run on another thread; the frames wait a little for them.
    template <class T>
    bool WaitForDownload(const Task<T>& task) {
        // With 5 ms slept at each check, 1000 checks give a download at least five seconds.
        // Without the sleep the frames could run out before the network thread had done its work.
        return host.StepUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return task.IsCompleted();
        }, 1000);
    }

    TestHost host;
    std::filesystem::path dir;
};

TEST_F(AssetsLoaderTest, InstantiatesEveryTemplateOfALabelInOrder) {
    auto task = AssetsLoader::InstantiateAllAssetsAsync("coins");
    ASSERT_TRUE(Wait(task));
    auto handles = task.Result();
    ASSERT_EQ(handles.size(), 2u);
    ASSERT_TRUE(handles[0].result());
    EXPECT_EQ(handles[0].result()->name(), "Coin");
    EXPECT_EQ(handles[1].result()->name(), "Marked");
    EXPECT_TRUE(host.LogContains("Will instantiate asset at location: prefabs/coin"));
    EXPECT_EQ(host.LogCount("Asset instantiated"), 2u);

    // The Ref is taken before the release and reads as false once the object is destroyed, so the
    // check touches no dead object. One frame is stepped in between.
    Ref<GameObject> coin = handles[0].result();
    AssetsLoader::ReleaseAsset(handles[0]);
    host.Step();
    EXPECT_FALSE(coin);
}

TEST_F(AssetsLoaderTest, InstantiatesTheFirstTemplateNamingAComponentType) {
    GameObject* parent = GameObject::Create("Parent");
    auto task = AssetsLoader::InstantiateAssetAsync<Marker>("coins", parent->transform());
    ASSERT_TRUE(Wait(task));
    // The result is the component on the new object, not the object itself, and the object hangs
    // below the transform that was passed in.
    Marker* marker = task.Result().get();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform()->parent(), parent->transform());

    auto none = AssetsLoader::InstantiateAssetAsync<Transform>("coins", nullptr);  // no address names it
    // With no matching address there is nothing to load: the task is complete on return, without a
    // frame, and its result is empty.
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_FALSE(none.Result());
}

TEST_F(AssetsLoaderTest, LoadsSpritesByAddressAndPackagedPath) {
    // The fixture's catalogue lists only prefabs, so this address is not in it and still has to
    // load from the packaged files. This call takes the path with its extension, while
    // LoadSpriteFromResources below takes it without.
    auto task = AssetsLoader::LoadSpriteAsync("atlases/ui.svg");
    ASSERT_TRUE(Wait(task));
    ASSERT_NE(task.Result(), nullptr);
    EXPECT_EQ(task.Result()->rect.width, 128);

    auto missing = AssetsLoader::LoadSpriteAsync("atlases/none.png");
    ASSERT_TRUE(Wait(missing));
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_TRUE(AssetsLoader::LoadSpriteAsync("").IsCompleted());

    EXPECT_NE(AssetsLoader::LoadSpriteFromResources("atlases/ui"), nullptr);
    EXPECT_EQ(AssetsLoader::LoadSpriteFromResources(""), nullptr);
    // A path that climbs out of the assets folder is refused with a log line and gives null, as an
    // empty path does.
    EXPECT_EQ(AssetsLoader::LoadSpriteFromResources("../CMakeLists.txt"), nullptr);
    EXPECT_TRUE(host.LogContains("AssetsLoader : Refused sprite path '../CMakeLists.txt'"));
}

TEST_F(AssetsLoaderTest, LoadsPicturesFromTheDeviceAndRefusesUndecodableOnes) {
    SpritePtr sprite = AssetsLoader::LoadSpriteFromDirectory(Write("ok.png", PngPicture()).string());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect.width, 8);
    EXPECT_EQ(sprite->rect.height, 4);
    // A picture from the device has no settings of its own, so it gets a centred pivot and 100
    // pixels to the unit.
    EXPECT_EQ(sprite->pivot.x, 0.5f);
    EXPECT_EQ(sprite->pixelsPerUnit, 100);

    // Four ways to fail: bytes that are no picture, a valid SVG whose format is not accepted from
    // outside, a file that was not written, and an empty path.
    for (const std::string& path : {Write("bad.png", "not a picture").string(), Write("ok.svg", kSvgPicture).string(),
                                    (dir / "none.png").string(), std::string()})
        EXPECT_EQ(AssetsLoader::LoadSpriteFromDirectory(path), nullptr) << path;
}

TEST_F(AssetsLoaderTest, DownloadsAPictureAndGivesNullForFailures) {
    // This test makes exactly four connections, which is the default `maxRequests`. A fifth path
    // needs a higher limit, because the server's thread would have ended and the connection would
    // wait unanswered.
    LoopbackServer server({{"/pic.png", PngPicture()}, {"/bad.png", "garbage"}, {"/pic.svg", kSvgPicture}});
    ASSERT_NE(server.port(), 0);

    auto ok = AssetsLoader::LoadSpriteFromUrlAsync(server.Url("/pic.png"));
    ASSERT_TRUE(WaitForDownload(ok));
    ASSERT_NE(ok.Result(), nullptr);
    EXPECT_EQ(ok.Result()->rect.width, 8);

    for (const char* path : {"/missing.png", "/bad.png", "/pic.svg"}) {
        auto failed = AssetsLoader::LoadSpriteFromUrlAsync(server.Url(path));
        ASSERT_TRUE(WaitForDownload(failed)) << path;
        EXPECT_EQ(failed.Result(), nullptr) << path;
    }
    EXPECT_TRUE(host.LogContains("HTTP 404"));

    bool called = false;
    // An empty URL has to call back before the call returns; the next line reads the flag without
    // stepping a frame. The flag turns true only for a null sprite.
    AssetsLoader::LoadSpriteFromUrl("", [&](SpritePtr s) { called = s == nullptr; });
    EXPECT_TRUE(called);
}

// No picture the decoder takes is larger than the cap: a longer body stops as it passes the cap,
// and a length announced past it stops before the body.
TEST_F(AssetsLoaderTest, APictureDownloadPastTheSizeCapStopsWithALogLine) {
    struct Case {
        const char* name;
        std::string head;
        long long filler;
        const char* logLine;
    };
    const long long cap = AssetsLoader::c_maxPictureBytes;
    // The first answer gives no length, so the loader has to count the bytes as they arrive and
    // stop 1 MiB before the filler ends. The second announces 2^40 bytes and sends none, so only
    // the header can stop it.
    const Case cases[] = {
        {"no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", cap + (1 << 20),
         "failed: larger than 68157440 bytes"},
        {"a length past the cap", "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n", 0,
         "(Maximum file size exceeded, HTTP 200)"},
    };
    // 4096 × 4096 × 4 is 67108864, and 1048576 more makes the 68157440 in the first log line. A
    // change of the cap has to be made in both places.
    EXPECT_EQ(cap, 4096LL * 4096 * 4 + (1 << 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server takes one connection, so each case gets its own, joined at the end of the
        // round.
        HoldingServer server(c.head, c.filler);
        auto download = AssetsLoader::LoadSpriteFromUrlAsync(server.Url("/big.png"));
        // The wait is meant to run out before the eight seconds for which the server holds the
        // connection, so a client that reads on to the end of the body fails here.
        ASSERT_TRUE(WaitForDownload(download)) << "the download waited for the server to stop";
        EXPECT_EQ(download.Result(), nullptr);
        EXPECT_TRUE(host.LogContains(c.logLine));
    }
}

}  // namespace loader_test
