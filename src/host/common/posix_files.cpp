#include "host/common/posix_files.h"

#include "host/common/atomic_write.h"
#include "host/common/file_content.h"
#include "host/common/http_get.h"

namespace host {

struct PosixFiles::Job {
    std::string address;
    std::atomic<bool> abort{false};     // stop reading: the request or the service went
    std::atomic<bool> released{false};  // the request went: nobody reads the result
    std::atomic<bool> finished{false};
    std::atomic<bool> exited{false};
    // Written by the read's thread before `finished`, read after it.
    platform::RequestResult result = platform::RequestResult::InProgress;
    std::string error;
    std::unique_ptr<platform::Content> content;
};

namespace {

const platform::BytesContent kNoContent;

void Run(PosixFiles::Job& job) {
    if (IsWebAddress(job.address)) {
        HttpAnswer answer = HttpGet(job.address, job.abort);
        job.result = answer.result;
        job.error = std::move(answer.error);
        if (answer.result == platform::RequestResult::Success) {
            job.content = std::make_unique<MemoryContent>(std::move(answer.body));
        }
    } else if (HasScheme(job.address)) {
        job.result = platform::RequestResult::ConnectionError;
        job.error = "Unsupported address: " + job.address.substr(0, job.address.find("://") + 3);
    } else {
        OpenedFile file = OpenFileContent(job.address);
        if (file.content) {
            job.result = platform::RequestResult::Success;
            job.content = std::move(file.content);
        } else {
            job.result = platform::RequestResult::ConnectionError;
            job.error = std::move(file.error);
        }
    }
    if (job.released.load()) {
        // Nobody waits any more: drop the late result now.
        job.content.reset();
    }
    job.finished.store(true, std::memory_order_release);
}

class DesktopRequest final : public platform::RequestBackend {
public:
    DesktopRequest(std::shared_ptr<PosixFiles::Job> job,
                   std::shared_ptr<PosixFiles::Counters> counters)
        : job_(std::move(job)), counters_(std::move(counters)) {
        ++counters_->open;
    }
    ~DesktopRequest() override {
        job_->released.store(true);
        job_->abort.store(true);
        --counters_->open;
    }
    DesktopRequest(const DesktopRequest&) = delete;
    DesktopRequest& operator=(const DesktopRequest&) = delete;

    bool done() const override { return job_->finished.load(std::memory_order_acquire); }
    platform::RequestResult result() const override { return job_->result; }
    const std::string& error() const override { return job_->error; }
    const platform::Content& content() const override {
        if (job_->content) {
            return *job_->content;
        }
        return kNoContent;
    }

private:
    std::shared_ptr<PosixFiles::Job> job_;
    std::shared_ptr<PosixFiles::Counters> counters_;
};

}  // namespace

PosixFiles::PosixFiles(std::string packagedFolder, std::string storageFolder,
                       std::function<void()> finished)
    : packaged_(std::move(packagedFolder)),
      storage_(std::move(storageFolder)),
      finished_(std::move(finished)) {
    // What killed installs left behind; live writes of other windows stay.
    SweepTemporaries(storage_);
}

PosixFiles::~PosixFiles() {
    for (auto& w : workers_) {
        w.job->abort.store(true);
    }
    for (auto& w : workers_) {
        w.thread.join();
    }
}

std::size_t PosixFiles::runningReads() const {
    std::size_t n = 0;
    for (const auto& w : workers_) {
        n += w.job->exited.load() ? 0U : 1U;
    }
    return n;
}

void PosixFiles::JoinFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.job->exited.load()) {
            return false;
        }
        w.thread.join();
        return true;
    });
}

platform::FileRequest PosixFiles::Get(std::string_view address) {
    JoinFinished();
    auto job = std::make_shared<Job>();
    job->address = std::string(address);
    auto request = std::make_unique<DesktopRequest>(job, counters_);
    try {
        std::thread thread([job, finished = finished_] {
            Run(*job);
            if (finished && !job->released.load()) {
                finished();
            }
            job->exited.store(true);
        });
        workers_.push_back(Worker{job, std::move(thread)});
    } catch (const std::system_error& e) {
        job->result = platform::RequestResult::ConnectionError;
        job->error = std::string("Cannot start the read: ") + e.what();
        job->finished.store(true);
    }
    return platform::FileRequest(std::move(request));
}

void PosixFiles::WriteAllBytes(std::string_view path, const platform::Content& content) {
    WriteFileAtomically(std::string(path), content);
}

bool PosixFiles::Exists(std::string_view path) const {
    return FileExists(std::string(path));
}

}  // namespace host
