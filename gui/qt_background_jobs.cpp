#include "gui/qt_background_jobs.h"

#include <QMetaObject>

namespace titrex {

QtBackgroundJobs::QtBackgroundJobs() : m_receiver(std::make_unique<QObject>()) {}

QtBackgroundJobs::~QtBackgroundJobs() {
    // Each jthread asks its work to stop and is joined as the list goes.
    m_jobs.clear();
}

void QtBackgroundJobs::start(std::function<void(std::stop_token)> work, std::function<void()> finished,
                             std::stop_token stop) {
    std::erase_if(m_jobs, [](const Job& job) { return job.done->load(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Every thread is joined before the receiver goes (the destructor).
    QObject* receiver = m_receiver.get();
    ++*m_unfinished;
    m_jobs.push_back({std::jthread([work = std::move(work), finished = std::move(finished), stop = std::move(stop),
                                    receiver, done, unfinished = m_unfinished](std::stop_token own) mutable {
                          // The work stops when its owner asks and when the
                          // program's jobs go.
                          std::stop_source either;
                          std::stop_callback byOwner(stop, [&either] { either.request_stop(); });
                          std::stop_callback byJobs(own, [&either] { either.request_stop(); });
                          work(either.get_token());
                          if (!own.stop_requested())
                              QMetaObject::invokeMethod(
                                  receiver,
                                  [finished = std::move(finished), unfinished] {
                                      --*unfinished;
                                      finished();
                                  },
                                  Qt::QueuedConnection);
                          done->store(true);
                      }),
                      done});
}

int QtBackgroundJobs::running() const { return m_unfinished->load(); }

}  // namespace titrex
