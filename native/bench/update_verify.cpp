// The work between a finished download and the swap: verifying a signed archive (BLAKE2b over every
// byte, then two Ed25519 checks) and unpacking its one program into a staging file (gunzip, tar,
// our own writes and the fsync). The archive holds a program-sized file of random bytes, which
// gzip cannot shrink, so the figures are those of the worst case.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "updates/minisign.h"
#include "updates/unpack.h"

namespace {

using namespace gyrolune;

std::string random_program(std::size_t size) {
    std::string bytes(size, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    const unsigned char head[] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    bytes[16] = 3;
    bytes[17] = 0;
    bytes[18] = 62;
    bytes[19] = 0;
    return bytes;
}

std::string tar_gz(const std::string& program) {
    std::vector<char> buffer(program.size() + program.size() / 8 + (1 << 20));
    std::size_t used = 0;
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "gyrolune");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0755);
    archive_entry_set_size(e, static_cast<la_int64_t>(program.size()));
    archive_write_header(a, e);
    archive_write_data(a, program.data(), program.size());
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

void BM_VerifySignedArchive(benchmark::State& state) {
    if (sodium_init() < 0) state.SkipWithError("libsodium");
    const std::string archive =
        tar_gz(random_program(static_cast<std::size_t>(state.range(0)) << 20));
    updates::PublicKey key;
    updates::Signature sig;
    unsigned char pk[32], sk[64], hash[64];
    crypto_sign_keypair(pk, sk);
    std::copy(std::begin(pk), std::end(pk), key.key.begin());
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(archive.data()),
                       archive.size(), nullptr, 0);
    crypto_sign_detached(sig.signature.data(), nullptr, hash, sizeof hash, sk);
    sig.trusted_comment = "gyrolune 0.2.0 linux-x86_64";
    std::string global(reinterpret_cast<const char*>(sig.signature.data()), 64);
    global += sig.trusted_comment;
    crypto_sign_detached(sig.global_signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(global.data()), global.size(), sk);
    for (auto _ : state) {
        auto ok = updates::verify_signature(archive, sig, key);
        if (!ok.ok()) state.SkipWithError(ok.error().c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * archive.size());
}
BENCHMARK(BM_VerifySignedArchive)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_UnpackProgram(benchmark::State& state) {
    if (sodium_init() < 0) state.SkipWithError("libsodium");
    const std::string program = random_program(static_cast<std::size_t>(state.range(0)) << 20);
    const std::string archive = tar_gz(program);
    std::string folder =
        (std::filesystem::temp_directory_path() / "gyrolune-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("mkdtemp");
        return;
    }
    const std::string target = folder + "/gyrolune";
    for (auto _ : state) {
        auto ok = updates::unpack_program(archive, "gyrolune", target);
        if (!ok.ok()) state.SkipWithError(ok.error().c_str());
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * program.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UnpackProgram)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
