/*
 * Fetches a file into memory on a worker thread and writes it to disk on the main thread. Download
 * sets up the libcurl handles inside a Request, RunTransfer drives them and queues the completion,
 * and Finish joins the worker, judges the result and replaces the local file. The two threads
 * share the Request: atomics carry cancellation and progress, while the plain result fields are
 * handed over through the queue. webRequest_ marks the current request, and a completion that does
 * not match it is ignored.
 */
#include "core/services/file_downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/engine.h"

namespace Kestrova::Runtime::Services {

namespace fs = std::filesystem;

// Strong references stay on the main thread; the worker carries a raw and a weak pointer. The
// destructor joins the worker, so it must not run on that thread.
struct FileDownloader::Request {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::thread worker;
    // Set on the main thread; read by the transfer loop, by OnProgress and by the queued
    // completion.
    std::atomic<bool> cancelled{false};
    std::atomic<curl_off_t> received{0};
    std::atomic<curl_off_t> total{0};
    std::function<void(bool)> finishCallback;  // main thread only
    // Written by the worker before it posts the completion, read on the main thread after.
    std::string body;
    long long maxBytes = 0;
    bool tooLarge = false;
    // Starts as a failure, so a transfer that ends without a completion message from libcurl is
    // not taken for a success.
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    char error[CURL_ERROR_SIZE] = {};

    // Always reached on the main thread after the worker was joined.
    ~Request() {
        if (worker.joinable()) worker.join();
        // The worker must have stopped using the handles first. The easy handle is then detached
        // before either is cleaned up, as libcurl requires.
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }

    // The flag is set before the wake-up, so the worker sees it when its poll returns; without the
    // wake-up the join could wait out the one-second poll. Finish uses this too, when the
    // completion is already queued and just the join remains.
    void StopWorker() {
        cancelled = true;
        if (multi) curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
    }
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<FileDownloader::Request*>(user);
    const size_t n = size * count;
    // A body of exactly maxBytes is accepted: with a limit of 10 and 8 bytes held, 2 more fit and
    // 3 end the transfer.
    if (request->body.size() + n > static_cast<size_t>(request->maxBytes)) {
        request->tooLarge = true;
        return 0;  // ends the transfer
    }
    request->body.append(data, n);
    return n;
}

// libcurl calls this during the transfer, and a nonzero return aborts it. The total is 0 while the
// size is unknown.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* request = static_cast<FileDownloader::Request*>(user);
    request->total = dltotal;
    request->received = dlnow;
    return request->cancelled ? 1 : 0;
}

// Runs the transfer; posts the completion unless cancelled. `request` outlives this: the main
// thread joins the worker before it lets the request go.
void RunTransfer(FileDownloader::Request* request, std::weak_ptr<FileDownloader::Request> weak,
                 std::function<void(std::shared_ptr<FileDownloader::Request>)> complete) {
    // Starts at 1 to enter the loop; curl_multi_perform then keeps it current, and 0 means the
    // transfer has ended.
    int running = 1;
    while (running > 0 && !request->cancelled) {
        if (curl_multi_perform(request->multi, &running) != CURLM_OK) break;
        // Sleeps until there is network activity, a wake-up or one second has passed, so the loop
        // does not spin.
        if (running > 0) curl_multi_poll(request->multi, nullptr, 0, 1000, nullptr);
    }
    if (request->cancelled) return;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(request->multi, &left)) {
        // Result and status are stored before the completion is queued, which is what lets the
        // main thread read them without a lock.
        if (message->msg == CURLMSG_DONE) request->result = message->data.result;
    }
    curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &request->status);
    engine::MainThreadQueue::Enqueue([weak = std::move(weak), complete = std::move(complete)] {
        // A cancelled request has normally been released, so the lock fails; the flag covers one
        // still held elsewhere. The strong reference keeps the request alive while `complete`
        // runs.
        if (auto strong = weak.lock(); strong && !strong->cancelled) complete(strong);
    });
}

// Writes beside the target and renames, so a failed write leaves the previous file as it was. On
// failure `error` receives the reason for the log.
bool WriteReplacing(const fs::path& target, const std::string& bytes, std::string& error) {
    fs::path temp = target;
    temp += ".part";
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot replace " + target.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

FileDownloader::FileDownloader(std::string fileUrl, std::string fileLocalPath)
    : fileUrl_(std::move(fileUrl)), fileLocalPath_(std::move(fileLocalPath)) {}

FileDownloader::~FileDownloader() {
    CancelDownload();
}

void FileDownloader::Download(std::function<void(float)> progressUpdateCallback,
                              std::function<void(bool)> finishCallback) {
    if (webRequest_) {
        engine::Log::Warning(engine::Format(
            "FileDownloader : A download of {0} is already running; the new request is refused",
            fileUrl_));
        if (finishCallback) finishCallback(false);
        return;
    }
    static std::once_flag curlReady;
    // libcurl's global setup must precede its first handle; the static flag makes it run once for
    // all downloaders.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    auto request = std::make_shared<Request>();
    request->multi = curl_multi_init();
    request->easy = curl_easy_init();
    if (!request->multi || !request->easy) {
        engine::Log::Error("FileDownloader : Cannot create a web request");
        if (finishCallback) finishCallback(false);
        return;
    }
    // A negative limit becomes 0, because OnBody's cast to size_t would turn it into a huge one.
    // For libcurl 0 means no limit, but OnBody then still refuses the first byte.
    request->maxBytes = std::max(0LL, maxFileBytes);
    CURL* easy = request->easy;
    curl_easy_setopt(easy, CURLOPT_URL, fileUrl_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own protocol list; this one keeps a redirect from leading to another
    // scheme such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, totalTimeoutSeconds);
    // Fails early when the server announces its size; a body of unknown length is left to OnBody.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->maxBytes));
    // Keeps libcurl from using signals for timeouts, which do not suit a transfer on a worker
    // thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, request.get());
    // Progress calls are off by default, and OnProgress needs them for both the figures and
    // cancellation.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_multi_add_handle(request->multi, easy);

    // Stored before the thread starts, so the failure branch below can still call it.
    request->finishCallback = std::move(finishCallback);
    // Capturing `this` works because the destructor cancels and releases the request, after which
    // the queued task no longer calls this function.
    auto complete = [this](std::shared_ptr<Request> done) {
        if (webRequest_ == done) Finish(done, std::move(done->finishCallback));
    };
    try {
        request->worker =
            std::thread(&RunTransfer, request.get(), std::weak_ptr<Request>(request), complete);
    } catch (const std::system_error& e) {
        engine::Log::Error(
            engine::Format("FileDownloader : Cannot start the download: {0}", e.what()));
        if (request->finishCallback) request->finishCallback(false);
        return;
    }
    progressUpdateCallback_ = std::move(progressUpdateCallback);
    // The worker may already be done, but its completion waits in the main-thread queue, so
    // webRequest_ is set before the two are compared.
    webRequest_ = std::move(request);
}

void FileDownloader::Finish(const std::shared_ptr<Request>& request,
                            std::function<void(bool)> finishCallback) {
    request->StopWorker();
    // libcurl reports success for any complete HTTP exchange, so a 404 arrives as CURLE_OK and is
    // caught by the status range.
    bool ok = request->result == CURLE_OK && request->status >= 200 && request->status < 300;
    std::string error;
    // Tested first, since a transfer ended by OnBody otherwise shows up as a general write error.
    if (request->tooLarge) {
        ok = false;
        error = engine::Format("larger than {0} bytes", request->maxBytes);
    } else if (!ok) {
        error = request->result != CURLE_OK
                    ? (request->error[0] ? request->error : curl_easy_strerror(request->result))
                    : engine::Format("HTTP status {0}", request->status);
    } else if (WriteReplacing(fileLocalPath_, request->body, error)) {
        engine::Log::Info("Downloaded file to path: " + fileLocalPath_);
    } else {
        ok = false;
    }
    if (!ok)
        engine::Log::Warning(
            engine::Format("FileDownloader : The download of {0} failed: {1}", fileUrl_, error));
    // Cleared before the callback, so the callback can start the next download without being
    // refused. The caller's reference keeps the request alive until Finish returns.
    webRequest_.reset();
    progressUpdateCallback_ = nullptr;
    if (finishCallback) finishCallback(ok);
}

void FileDownloader::Update() {
    if (!webRequest_ || !progressUpdateCallback_) return;
    curl_off_t total = webRequest_->total;
    curl_off_t received = webRequest_->received;
    // 30 of 120 bytes give 0.25. An unknown total gives 0 for as long as it stays unknown.
    float progress =
        total > 0 ? static_cast<float>(static_cast<double>(received) / static_cast<double>(total))
                  : 0.0f;
    progressUpdateCallback_(progress > 1.0f ? 1.0f : progress);
}

// Blocks until the worker has left its loop, then drops the request together with its uncalled
// finish callback. With no download running it does nothing harmful to later calls.
void FileDownloader::CancelDownload() {
    if (webRequest_) webRequest_->StopWorker();
    webRequest_.reset();
    progressUpdateCallback_ = nullptr;
}

}  // namespace Kestrova::Runtime::Services
