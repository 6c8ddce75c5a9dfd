// What the update tests share: a minisign signer over libsodium, update archives of any shape made
// with libarchive's writer, a stand-in program with a native ELF header, and a shell whose build
// carries an update endpoint and key.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <filesystem>
#include <string>
#include <vector>

#include "log_env.h"
#include "platform/fake/fake_updates.h"
#include "shell_app.h"
#include "updates/service.h"

namespace gyrolune::testing {

inline std::string base64(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

struct SigningKey {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    unsigned char id[8];

    SigningKey() {
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(pk, sk);
        randombytes_buf(id, sizeof id);
    }
    // The key line of a .pub file: Base64 of "Ed", the key id and the key.
    std::string public_line() const {
        std::string raw = "Ed";
        raw.append(reinterpret_cast<const char*>(id), 8);
        raw.append(reinterpret_cast<const char*>(pk), 32);
        return base64(raw);
    }
    std::string public_file() const {
        return "untrusted comment: minisign public key\n" + public_line() + "\n";
    }

    // A .minisig text for `message`, prehashed ("ED") unless `legacy`.
    std::string sign(std::string_view message, const std::string& trusted_comment,
                     bool legacy = false) const {
        unsigned char hash[crypto_generichash_BYTES_MAX];
        const auto* m = reinterpret_cast<const unsigned char*>(message.data());
        const unsigned char* signed_bytes = m;
        unsigned long long signed_len = message.size();
        if (!legacy) {
            crypto_generichash(hash, sizeof hash, m, message.size(), nullptr, 0);
            signed_bytes = hash;
            signed_len = sizeof hash;
        }
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, signed_bytes, signed_len, sk);
        std::string body = legacy ? "Ed" : "ED";
        body.append(reinterpret_cast<const char*>(id), 8);
        body.append(reinterpret_cast<const char*>(sig), 64);

        std::string global(reinterpret_cast<const char*>(sig), 64);
        global += trusted_comment;
        unsigned char gsig[crypto_sign_BYTES];
        crypto_sign_detached(gsig, nullptr, reinterpret_cast<const unsigned char*>(global.data()),
                             global.size(), sk);
        return "untrusted comment: signature from minisign secret key\n" + base64(body) +
               "\ntrusted comment: " + trusted_comment + "\n" +
               base64(std::string(reinterpret_cast<const char*>(gsig), 64)) + "\n";
    }
};

// The first bytes of an executable for this machine, then `tail`.
inline std::string native_program(std::string_view tail = "new program") {
    std::string elf(64, '\0');
    const unsigned char head[] = {0x7f, 'E', 'L', 'F', sizeof(void*) == 8 ? 2 : 1, 1, 1};
    std::copy(std::begin(head), std::end(head), elf.begin());
    elf[16] = 3;  // ET_DYN
#if defined(__x86_64__)
    elf[18] = 62;
#elif defined(__aarch64__)
    elf[18] = static_cast<char>(183);
#endif
    return elf + std::string(tail);
}

struct ArchiveEntry {
    std::string path;
    enum Kind { file, symlink, hardlink, folder, device } kind = file;
    std::string content;  // a file's bytes; a link's target
    unsigned mode = 0644;
};

// A tar archive (pax) of `entries`, gzip-compressed unless `gzip` is false.
inline std::string make_archive(const std::vector<ArchiveEntry>& entries, bool gzip = true) {
    archive* a = archive_write_new();
    if (gzip) archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    std::vector<char> buffer(4 * 1024 * 1024);  // the compressed archive; every fixture fits
    std::size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const ArchiveEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_perm(entry, e.mode);
        archive_entry_set_uid(entry, 0);
        archive_entry_set_gid(entry, 0);
        switch (e.kind) {
            case ArchiveEntry::file:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
                break;
            case ArchiveEntry::symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.content.c_str());
                break;
            case ArchiveEntry::hardlink:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.content.c_str());
                archive_entry_set_size(entry, 0);
                break;
            case ArchiveEntry::folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                break;
            case ArchiveEntry::device:
                archive_entry_set_filetype(entry, AE_IFCHR);
                archive_entry_set_rdev(entry, 0x0103);
                break;
        }
        archive_write_header(a, entry);
        if (e.kind == ArchiveEntry::file) archive_write_data(a, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

inline constexpr const char* kTestEndpoint = "https://updates.test/gyrolune.json";
inline constexpr const char* kTestDownload = "https://updates.test/gyrolune-0.2.0.tar.gz";

// The manifest of an update to `version` with the signature text of its archive.
inline std::string update_manifest(const std::string& version, const std::string& signature_text,
                                   const std::string& notes_json = "\"修复\"") {
    return "{\"version\":\"" + version + "\",\"notes\":" + notes_json + ",\"platforms\":{\"" +
           std::string(updates::platform_key()) + "\":{\"url\":\"" + kTestDownload +
           "\",\"signature\":\"" + base64(signature_text) + "\"}}}";
}

// A shell on the fake platform whose build carries the test endpoint and key, with the fake
// transport and program image, and a private log.
struct UpdateShell {
    UpdateShell() : shell(app::CommandTable()) {
        shell.manifest.updater.endpoints = {kTestEndpoint};
        shell.manifest.updater.pubkey = key.public_file();
        services.transport = &transport;
        services.image = &image;
        services.max_unpacked = 1024 * 1024;  // so a bomb fits in a test
        shell::register_update_commands(shell.table, services);
    }
    std::string log() const { return TempHome::read(home.log_file()); }

    TempHome home;
    SigningKey key;
    platform::FakeUpdateTransport transport;
    platform::FakeProgramImage image;
    shell::UpdateServices services;
    ShellApp shell;
};

}  // namespace gyrolune::testing
