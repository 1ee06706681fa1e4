// Two threads that write one plain variable with no synchronization: a race
// that a ThreadSanitizer build must report (it then exits non-zero), so that
// the build cannot pass its threaded tests in silence without the sanitizer.
#include <thread>

namespace {

int shared = 0;

void writeMany()
{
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
