#include "platform/mapped_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

namespace stowbin::platform {

namespace {

thread_local sigjmp_buf* t_landing = nullptr;
struct sigaction g_previous {};

// A bus error outside a guard is handed to whoever handled it before, or
// ends the process as it would have without this handler.
void onBusError(int signal, siginfo_t* info, void* context) {
    if (t_landing != nullptr) siglongjmp(*t_landing, 1);
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN &&
        g_previous.sa_handler != nullptr) {
        g_previous.sa_handler(signal);
        return;
    }
    // Returning runs the faulting access again, which now ends the process.
    ::signal(SIGBUS, SIG_DFL);
}

void installHandler() {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    // Not blocked in the handler, so that leaving it by a jump leaves the
    // thread's signal mask as it was.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

BusErrorGuard::BusErrorGuard() {
    static std::once_flag installed;
    std::call_once(installed, installHandler);
    t_landing = &landing;
}

BusErrorGuard::~BusErrorGuard() {
    t_landing = nullptr;
}

std::optional<MappedView> MappedView::map(const RawFile& file, std::int64_t offset,
                                          std::size_t size) {
    if (size == 0 || offset < 0) return std::nullopt;
    static const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    const std::int64_t start = offset / page * page;
    const auto lead = static_cast<std::size_t>(offset - start);
    void* base = ::mmap(nullptr, lead + size, PROT_READ, MAP_SHARED | MAP_POPULATE, file.m_fd, start);
    if (base == MAP_FAILED) return std::nullopt;
    return MappedView(static_cast<std::uint8_t*>(base), lead, size);
}

MappedView::MappedView(MappedView&& other) noexcept
    : m_base(other.m_base), m_lead(other.m_lead), m_size(other.m_size) {
    other.m_base = nullptr;
}

MappedView::~MappedView() {
    if (m_base != nullptr) ::munmap(m_base, m_lead + m_size);
}

}  // namespace stowbin::platform
