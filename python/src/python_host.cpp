// The gateway layer's host port for Python: refusals as C++ exceptions that
// become Python exceptions, warnings collected and issued once the call
// returns to Python, progress through sys.stdout, memory freed when the call
// ends, and Ctrl-C caught by a SIGINT handler of the call's own.
#include <csignal>
#include <cstdlib>
#include <new>

#include "host_port.h"
#include "python_call.h"

namespace py = pybind11;

namespace {

// Raised by the call's SIGINT handler. A signal handler may only set such a flag.
volatile std::sig_atomic_t interruptRaised = 0;

extern "C" void onInterrupt(int)
{
    interruptRaised = 1;
}

// The call on this thread: its plug-in, the warnings it issued, the memory it took.
struct CallState {
    const char* plugin = nullptr;
    std::vector<std::pair<std::string, std::string>> warnings;
    std::vector<void*> blocks;
    bool ownsInterrupt = false;
    struct sigaction previous {};
    CallState* outer = nullptr;  // the call this one runs inside (a warning's hook may call again)
};
thread_local CallState* current = nullptr;

bool onMainThread()
{
    py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

}  // namespace

CallScope::CallScope(const char* plugin)
{
    CallState* state = new CallState;
    state->plugin = plugin;
    state->outer = current;
    // Python takes SIGINT only on its main thread, where the signal is
    // delivered; a call there takes it over until it returns, so that the
    // core sees Ctrl-C while it runs without the GIL.
    if (onMainThread()) {
        interruptRaised = 0;
        struct sigaction mine {};
        mine.sa_handler = onInterrupt;
        sigemptyset(&mine.sa_mask);
        state->ownsInterrupt = sigaction(SIGINT, &mine, &state->previous) == 0;
    }
    current = state;
}

CallScope::~CallScope()
{
    CallState* state = current;
    current = state->outer;
    if (state->ownsInterrupt)
        sigaction(SIGINT, &state->previous, nullptr);
    for (void* block : state->blocks)
        std::free(block);
    delete state;
}

void CallScope::issueWarnings()
{
    if (current->warnings.empty())
        return;
    py::object issue = py::module_::import("eif._errors").attr("issue_warning");
    std::vector<std::pair<std::string, std::string>> pending;
    pending.swap(current->warnings);
    for (const auto& w : pending)
        issue(w.first, w.second);
}

void CallScope::raiseIfInterrupted()
{
    if (current->ownsInterrupt && interruptRaised) {
        interruptRaised = 0;
        throw HostInterrupted{};
    }
}

void hostRaise(const char* identifier, const char* message)
{
    throw HostRefusal{identifier, message};
}

void hostWarn(const char* identifier, const char* message)
{
    current->warnings.emplace_back(identifier, message);
}

void hostPrint(const char* text)
{
    // On the calling thread, which waits for the core without the GIL.
    py::gil_scoped_acquire gil;
    py::object out = py::module_::import("sys").attr("stdout");
    out.attr("write")(text);
    out.attr("flush")();
}

void* hostAllocate(size_t bytes)
{
    void* block = std::malloc(bytes > 0 ? bytes : 1);
    if (block == nullptr) {
        std::string id = std::string(current->plugin) + ":outOfMemory";
        throw HostRefusal{id, "out of memory"};
    }
    current->blocks.push_back(block);
    return block;
}

void hostRelease(void* block)
{
    for (void*& held : current->blocks) {
        if (held == block) {
            std::free(held);
            held = current->blocks.back();
            current->blocks.pop_back();
            return;
        }
    }
}

bool hostInt32Copy(const Argument& a, const int32_t** copy)
{
    // eif._convert has made every int32 input an int32 array, exactly.
    if (a.kind != ArgumentClass::int32 || a.complex || a.sparse)
        return false;
    *copy = static_cast<const int32_t*>(a.real);
    return true;
}

const volatile std::sig_atomic_t* hostInterruptFlag()
{
    return current != nullptr && current->ownsInterrupt ? &interruptRaised : nullptr;
}

void hostInterrupt()
{
    interruptRaised = 0;
    throw HostInterrupted{};
}

int hostOutputCopies()
{
    return 1;  // the arrays made here are handed to Python as they are
}
