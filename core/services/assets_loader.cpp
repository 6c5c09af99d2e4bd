/*
 * Turns labels, addresses, packaged paths, device files and URLs into instantiated objects or
 * sprites. Addressable loads finish through completion handlers or a routine that fill a Task; the
 * code keeps one copy of that Task and returns another, relying on copies sharing a single result.
 * A URL download runs curl on its own thread, which fills a shared UrlRequest and then queues the
 * decoding and the callback for the main thread. Pictures from files and downloads both pass
 * through SpriteFromTexture, so they get the same pivot and scale, and an unusable texture becomes
 * a null sprite.
 */
#include "core/services/assets_loader.h"

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/assets/resource_path.h"

namespace Kestrova::Runtime::Utils {

namespace {

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's locals would dangle after the first suspension.
engine::Routine InstantiateAllCo(std::vector<std::string> locations,
                                 Task<std::vector<AssetsLoader::InstanceHandle>> task) {
    std::vector<AssetsLoader::InstanceHandle> handles;
    for (const std::string& location : locations) {
        engine::Log::Info(engine::Format("Will instantiate asset at location: {0}", location));
        AssetsLoader::InstanceHandle handle =
            engine::Addressables::InstantiateAsync(location, nullptr);
        // Stored before the wait and whatever the outcome, so the result has one handle per
        // location, in location order. A label without locations gives an empty vector.
        handles.push_back(handle);
        // Waiting inside the loop is what makes the instantiations run one after the other rather
        // than together.
        co_await handle.operation();
        engine::Log::Info("Asset instantiated");
    }
    task.TrySetResult(std::move(handles));
}

// One download: the transfer runs on its own thread; the result is handed to the main thread.
struct UrlRequest {
    // Written before the worker starts, then filled in by the worker until it queues the
    // main-thread step, which reads the outcome. RunTransfer leaves the fields alone after
    // queueing.
    std::string url;
    std::function<void(engine::SpritePtr)> callback;
    std::string body;
    bool tooLarge = false;
    // Starts as a failure, so if curl_easy_init returns null the main-thread step still reports an
    // error instead of decoding an empty body.
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    std::thread worker;

    // The last owner may be either thread. If RunTransfer's own reference goes last, this runs on
    // the worker, and a thread cannot join itself, so it detaches. Otherwise it joins, since
    // destroying a joinable std::thread terminates the program.
    ~UrlRequest() {
        if (!worker.joinable()) return;
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
};

// Called by curl for each chunk of the body. The limit is tested before appending, so body never
// grows past c_maxPictureBytes. Returning fewer bytes than were offered makes curl abort with a
// write error, and tooLarge records the real cause for the log.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<UrlRequest*>(user);
    const size_t n = size * count;
    if (request->body.size() + n > static_cast<size_t>(AssetsLoader::c_maxPictureBytes)) {
        request->tooLarge = true;
        return 0;  // ends the transfer
    }
    request->body.append(data, n);
    return n;
}

void RunTransfer(std::shared_ptr<UrlRequest> request) {
    if (CURL* easy = curl_easy_init()) {
        curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirect targets are restricted separately, so a redirect cannot lead to another scheme
        // such as file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, AssetsLoader::c_totalTimeoutSeconds);
        // Together with the next option this ends a transfer that stays below 1 byte per second
        // for c_stallTimeoutSeconds, well before the total timeout.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, AssetsLoader::c_stallTimeoutSeconds);
        // Lets curl refuse early when the server announces a larger size. In that case OnBody does
        // not set tooLarge, so the general failure message is logged. A body of undeclared size is
        // caught by OnBody.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(AssetsLoader::c_maxPictureBytes));
        // Keeps curl from using signals for timeouts, which is required when transfers run on
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
        request->result = curl_easy_perform(easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request->status);
        curl_easy_cleanup(easy);
    }
    // The lambda's copy of the pointer keeps the request alive until the main thread has handled
    // it, even if RunTransfer has already returned.
    engine::MainThreadQueue::Enqueue([request] {
        engine::SpritePtr sprite;
        // curl reports CURLE_OK for an HTTP error page too, so the status is checked as well: a
        // 404 gives CURLE_OK with status 404 and counts as a failure.
        bool ok = request->result == CURLE_OK && request->status >= 200 && request->status < 300;
        if (ok) {
            std::vector<uint8_t> bytes(request->body.begin(), request->body.end());
            sprite = AssetsLoader::SpriteFromTexture(engine::DecodeTexture(bytes, request->url));
        } else if (request->tooLarge) {
            engine::Log::Warning(
                engine::Format("AssetsLoader : Download of {0} failed: larger than {1} bytes",
                               request->url, AssetsLoader::c_maxPictureBytes));
        } else {
            engine::Log::Warning(
                engine::Format("AssetsLoader : Download of {0} failed ({1}, HTTP {2})",
                               request->url, curl_easy_strerror(request->result), request->status));
        }
        if (request->callback) request->callback(sprite);
        // Drops whatever the callback captured here on the main thread, as the request itself may
        // be destroyed on the worker.
        request->callback = nullptr;
        request->body.clear();
    });
}

}  // namespace

Task<std::vector<AssetsLoader::InstanceHandle>> AssetsLoader::InstantiateAllAssetsAsync(
    const std::string& label) {
    Task<std::vector<InstanceHandle>> task;
    engine::Routines::Start(InstantiateAllCo(engine::Addressables::GetLocations(label), task));
    return task;
}

Task<engine::Ref<engine::GameObject>> AssetsLoader::InstantiateFirstMatching(
    const std::string& label, const std::string& typeName, engine::Transform* parent) {
    Task<engine::Ref<engine::GameObject>> task;
    for (const std::string& location : engine::Addressables::GetLocations(label)) {
        // A substring test, and the first hit wins: for the type name "Shop" and the locations
        // "ui/Menu" and "ui/ShopPanel", the second is instantiated.
        if (location.find(typeName) == std::string::npos) continue;
        auto handle = engine::Addressables::InstantiateAsync(location, parent);
        handle.OnCompleted(
            [task](InstanceHandle& done) mutable { task.TrySetResult(done.result()); });
        return task;
    }
    // No location matched, so the task completes at once with an empty reference and the caller
    // does not wait forever.
    task.TrySetResult({});
    return task;
}

void AssetsLoader::ReleaseAsset(const InstanceHandle& handle) {
    engine::Addressables::Release(handle);
}

Task<engine::SpritePtr> AssetsLoader::LoadSpriteAsync(const std::string& assetReference) {
    Task<engine::SpritePtr> task;
    if (assetReference.empty()) {
        task.TrySetResult(nullptr);
        return task;
    }
    engine::RegisterSpriteLoader();
    auto handle = engine::Addressables::LoadAssetAsync<engine::Sprite>(assetReference);
    handle.OnCompleted([task](auto& done) mutable {
        task.TrySetResult(done.succeeded() ? done.result() : nullptr);
    });
    return task;
}

engine::SpritePtr AssetsLoader::LoadSpriteFromResources(const std::string& path) {
    if (path.empty()) return nullptr;
    // Only tests whether the path resolves; the load below still uses the path as given.
    if (!engine::ResolveAssetPath(path)) {
        engine::Log::Error("AssetsLoader : Refused sprite path '" + path + "'");
        return nullptr;
    }
    return engine::LoadSprite(path);
}

engine::SpritePtr AssetsLoader::LoadSpriteFromDirectory(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw, so an unreadable or missing path simply counts as no
    // file.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return SpriteFromTexture(engine::DecodeTexture(bytes, path));
}

engine::SpritePtr AssetsLoader::SpriteFromTexture(const engine::TexturePtr& texture) {
    // Also covers failed decoding, since callers pass the decoder's result straight in. With 100
    // pixels per unit, a 200 by 100 texture becomes a sprite of 2 by 1 units.
    if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    return engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)},
        {0.5f, 0.5f}, 100.0f);
}

void AssetsLoader::LoadSpriteFromUrl(const std::string& path,
                                     std::function<void(engine::SpritePtr)> callback) {
    if (path.empty()) {
        if (callback) callback(nullptr);
        return;
    }
    static std::once_flag curlReady;
    // Global curl setup has to be complete before a worker uses the library, and call_once does it
    // on the first download only.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto request = std::make_shared<UrlRequest>();
    request->url = path;
    request->callback = std::move(callback);
    try {
        request->worker = std::thread(&RunTransfer, request);
    } catch (const std::system_error& e) {
        engine::Log::Error(
            engine::Format("AssetsLoader : Cannot start the download: {0}", e.what()));
        // No worker exists to queue a result, so null is delivered here, before the function
        // returns.
        auto failed = std::move(request->callback);
        if (failed) failed(nullptr);
    }
}

Task<engine::SpritePtr> AssetsLoader::LoadSpriteFromUrlAsync(const std::string& path) {
    Task<engine::SpritePtr> task;
    LoadSpriteFromUrl(
        path, [task](engine::SpritePtr sprite) mutable { task.TrySetResult(std::move(sprite)); });
    return task;
}

}  // namespace Kestrova::Runtime::Utils
