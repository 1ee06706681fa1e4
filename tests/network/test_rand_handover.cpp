// The inline draw on the C library's own rand() state, in a fresh process.
//
// One script of operations, made from the seed given on the command line:
// host rand() calls, srand(), the host switching to state arrays of its own,
// and simulator sessions that take the library's state, draw blocks of many
// lengths inline, hand some words back and give the state back. A child
// process forked before anything is drawn runs the same script with nothing
// but rand(); both must see the same words, in the same order.
//
// Usage: test_rand_handover SEED [BUILD]  (exit status 0 when the sequences
// agree, kSkipped when there is nothing this machine can test). BUILD
// (baseline, avx2, avx512) forces the vector build that makes the words
// inline; by default the processor's best.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rng/gaussian_source.h"
#include "gnu_rand.h"
#include "vector_passes.h"

namespace {

// The exit status CTest reads as "skipped" (SKIP_RETURN_CODE), never as passed.
constexpr int kSkipped = 77;

// The script's own generator (not rand(), whose sequence is under test).
struct Dice {
    uint64_t x;
    uint32_t below(uint32_t n)
    {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((x >> 33) % n);
    }
};

enum class Op { hostDraws, seed, hostArray, defaultArray, session };

struct Step {
    Op op;
    uint32_t count = 0;                   // host draws; seed value
    std::vector<int32_t> draws, backs;   // session: blocks drawn, words handed back after each
    int32_t singles = 0;                  // session: single words drawn through nextUniform
};

std::vector<Step> makeScript(uint64_t seed)
{
    Dice dice{seed};
    std::vector<Step> script;
    const int steps = 40 + static_cast<int>(dice.below(40));
    for (int k = 0; k < steps; ++k) {
        Step s;
        const uint32_t kind = dice.below(20);
        if (kind < 6) {
            s.op = Op::hostDraws;
            s.count = dice.below(4) == 0 ? dice.below(3000) : dice.below(40);
        } else if (kind < 8) {
            s.op = Op::seed;
            // Seeds of 2^31 and above go through the library's 32-bit seeding too.
            const uint32_t pick = dice.below(5);
            s.count = pick == 0 ? 0u : pick == 1 ? 2147483648u : pick == 2 ? 4294967295u : dice.below(1u << 31) * 2u + 1u;
        } else if (kind == 8) {
            s.op = Op::hostArray;
            s.count = dice.below(1000);
        } else if (kind < 11) {
            s.op = Op::defaultArray;
        } else {
            s.op = Op::session;
            const int blocks = static_cast<int>(dice.below(6));
            for (int b = 0; b < blocks; ++b) {
                const uint32_t size = dice.below(8);
                int32_t n = size == 0 ? 0
                          : size < 4  ? static_cast<int32_t>(dice.below(64))
                          : size < 7  ? static_cast<int32_t>(dice.below(3000))
                                      : static_cast<int32_t>(dice.below(100001));
                const int32_t maxBack = n < kRandMaxHandBack ? n : kRandMaxHandBack;
                s.draws.push_back(n);
                s.backs.push_back(dice.below(3) == 0 ? static_cast<int32_t>(dice.below(static_cast<uint32_t>(maxBack) + 1)) : 0);
            }
            s.singles = static_cast<int32_t>(dice.below(5));
        }
        script.push_back(s);
    }
    // The host's own draws after the last session continue its sequence.
    Step last;
    last.op = Op::hostDraws;
    last.count = 1000;
    script.push_back(last);
    return script;
}

// Arrays the host switches rand() to: one of the default kind (the inline
// draw may take it over) and one of a larger kind (it must not).
alignas(8) char hostArray[256];
char* defaultArray = nullptr;

// Runs the script; with inline false every word comes from rand(). Returns
// the words drawn, and counts sessions that did (not) draw inline.
std::vector<int32_t> run(const std::vector<Step>& script, bool inlineDraws, int* heldSessions, int* plainSessions)
{
    std::vector<int32_t> words;
    LibcUniform uniform;
    std::vector<int32_t> block;
    bool onHostArray = false;
    for (const Step& s : script) {
        switch (s.op) {
        case Op::hostDraws:
            for (uint32_t k = 0; k < s.count; ++k)
                words.push_back(static_cast<int32_t>(rand()));
            break;
        case Op::seed:
            srand(s.count);
            break;
        case Op::hostArray:
            if (!onHostArray) {
                char* previous = initstate(s.count, hostArray, sizeof hostArray);
                if (defaultArray == nullptr)
                    defaultArray = previous;
                onHostArray = true;
            }
            break;
        case Op::defaultArray:
            if (onHostArray) {
                setstate(defaultArray);
                onHostArray = false;
            }
            break;
        case Op::session: {
            if (inlineDraws) {
                beginUniformSession(uniform);
                ++*(uniform.stream.held ? heldSessions : plainSessions);
            }
            for (size_t b = 0; b < s.draws.size(); ++b) {
                const int32_t n = s.draws[b];
                const int32_t kept = n - s.backs[b];
                block.assign(static_cast<size_t>(n), -1);
                if (inlineDraws && uniformHandsBack(uniform)) {
                    drawUniformBlock(uniform, block.data(), n);
                    handBackUniforms(uniform, s.backs[b]);
                } else if (inlineDraws) {
                    // A stream that cannot take words back is drawn only as far as needed.
                    drawUniformBlock(uniform, block.data(), kept);
                } else {
                    for (int32_t k = 0; k < kept; ++k)
                        block[k] = static_cast<int32_t>(rand());
                }
                words.insert(words.end(), block.begin(), block.begin() + kept);
            }
            for (int32_t k = 0; k < s.singles; ++k)
                words.push_back(inlineDraws ? nextUniform(uniform) : static_cast<int32_t>(rand()));
            if (inlineDraws) {
                const bool wasHeld = uniform.stream.held;
                endUniformSession(uniform);
                if (wasHeld && uniform.stream.disabled) {
                    std::fprintf(stderr, "the check after a hand-back failed\n");
                    std::exit(1);
                }
            }
            break;
        }
        }
    }
    return words;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s SEED [BUILD]\n", argv[0]);
        return 2;
    }
    if (argc == 3) {
        const std::string name = argv[2];
        if (name != "baseline" && name != "avx2" && name != "avx512") {
            std::fprintf(stderr, "unknown build %s\n", argv[2]);
            return 2;
        }
        const VectorBuild build = name == "baseline" ? VectorBuild::baseline
                                : name == "avx2"     ? VectorBuild::avx2
                                                     : VectorBuild::avx512;
        if (!selectVectorBuild(build)) {
            std::printf("skipped: this processor does not run the %s build\n", vectorBuildName(build));
            return kSkipped;
        }
    }
    if (!kRandIsGnu) {
        std::printf("skipped: rand() is not the GNU C library's, whose state the simulator takes over\n");
        return kSkipped;
    }
    const uint64_t seed = std::stoull(argv[1]);
    const std::vector<Step> script = makeScript(seed);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 2;
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        close(pipeEnds[0]);
        int held = 0, plain = 0;
        const std::vector<int32_t> reference = run(script, false, &held, &plain);
        const size_t count = reference.size();
        if (write(pipeEnds[1], &count, sizeof count) != static_cast<ssize_t>(sizeof count))
            _exit(2);
        const char* bytes = reinterpret_cast<const char*>(reference.data());
        size_t left = count * sizeof(int32_t);
        while (left > 0) {
            const ssize_t done = write(pipeEnds[1], bytes, left);
            if (done <= 0)
                _exit(2);
            bytes += done;
            left -= static_cast<size_t>(done);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    size_t count = 0;
    if (read(pipeEnds[0], &count, sizeof count) != static_cast<ssize_t>(sizeof count))
        return 2;
    std::vector<int32_t> reference(count);
    char* bytes = reinterpret_cast<char*>(reference.data());
    size_t left = count * sizeof(int32_t);
    while (left > 0) {
        const ssize_t done = read(pipeEnds[0], bytes, left);
        if (done <= 0)
            return 2;
        bytes += done;
        left -= static_cast<size_t>(done);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 2;

    int held = 0, plain = 0;
    const std::vector<int32_t> words = run(script, true, &held, &plain);
    size_t mismatches = words.size() == reference.size() ? 0 : 1;
    for (size_t k = 0; k < words.size() && k < reference.size(); ++k) {
        if (words[k] != reference[k] && ++mismatches <= 3)
            std::fprintf(stderr, "word %zu: %d instead of %d\n", k, words[k], reference[k]);
    }
    std::printf("seed %llu: %zu words (%zu expected), %d sessions inline, %d through rand(), %zu mismatches\n",
                static_cast<unsigned long long>(seed), words.size(), reference.size(), held, plain, mismatches);
    if (held == 0) {
        std::fprintf(stderr, "no session drew inline: the test proves nothing\n");
        return 1;
    }
    return mismatches == 0 ? 0 : 1;
}
