#pragma once
// Downloads one file over HTTP or HTTPS with progress reports.
//
// The transfer runs on a worker thread; its completion is handed to the main thread through the
// main-thread queue. Nothing is written unless the whole body arrived with a 2xx status; then it
// replaces the local file. The settings below are read when a download starts. Main thread only.
//
//   FileDownloader downloader(url, path);
//   downloader.Download([](float p) { bar->SetFill(p); }, [](bool ok) { ... });
//   // once a frame: downloader.Update();

#include <functional>
#include <memory>
#include <string>

namespace Kestrova::Runtime::Services {

class FileDownloader {
  public:
    FileDownloader(std::string fileUrl, std::string fileLocalPath);
    // Cancels a running download.
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Starts the download. While one runs, a second request is refused: a warning, and its
    // finish callback gets false at once.
    void Download(std::function<void(float)> progressUpdateCallback,
                  std::function<void(bool)> finishCallback);
    // Reports the running download's progress (0 to 1) to the progress function; call once a
    // frame.
    void Update();
    // Aborts the running download; neither callback is called afterwards.
    void CancelDownload();

    bool isDownloading() const { return webRequest_ != nullptr; }

    // Redirects followed before the download fails.
    long maxRedirects = 10;
    // A transfer that moves no byte for this many seconds fails.
    long stallTimeoutSeconds = 60;
    // A transfer still running after this many seconds fails, however steadily bytes arrive.
    long totalTimeoutSeconds = 600;
    // A body larger than this fails as soon as it passes the size (or announces a larger one).
    long long maxFileBytes = 64LL << 20;
    const std::string& fileUrl() const { return fileUrl_; }
    const std::string& fileLocalPath() const { return fileLocalPath_; }

    struct Request;

  private:
    void Finish(const std::shared_ptr<Request>& request, std::function<void(bool)> finishCallback);

    const std::string fileUrl_;
    const std::string fileLocalPath_;
    std::function<void(float)> progressUpdateCallback_;
    std::shared_ptr<Request> webRequest_;
};

}  // namespace Kestrova::Runtime::Services
