// Two threads that write one plain variable with no synchronization: a race
// that a ThreadSanitizer build must report (it then exits non-zero), so that
// the build cannot pass its threaded tests in silence without the sanitizer.
//
// The writes go through a volatile, so the compiler cannot fold each loop
// into one store, and both threads wait at a relaxed flag, which orders
// nothing for the sanitizer but makes their writes overlap in time: a race
// whose two sides lie far apart in time can fall out of the sanitizer's
// short history of each address and go unreported.
#include <atomic>
#include <thread>

namespace {

volatile int shared = 0;
std::atomic<int> waiting{2};

void writeMany()
{
    waiting.fetch_sub(1, std::memory_order_relaxed);
    while (waiting.load(std::memory_order_relaxed) > 0) {
    }
    for (int k = 0; k < 100000; ++k)
        shared = shared + 1;
}

}  // namespace

int main()
{
    std::thread other(writeMany);
    writeMany();
    other.join();
    return shared >= 0 ? 0 : 1;
}
