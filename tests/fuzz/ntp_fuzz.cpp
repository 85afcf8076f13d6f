// The time service's answer: the first byte picks the status, the rest is the body.
#include "FuzzSupport.h"
#include "core/NtpChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const long codes[] = {200, 0, 404, 500};
    eng::HttpResponse r;
    r.code = codes[data[0] % 4];
    r.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 4) r.error = "timeout";
    for (int64_t device : {int64_t(0), int64_t(1798675200)}) {
        const NtpResult v = NtpChecker::verdict(r, device);
        if (v != NtpResult::Un && v != NtpResult::OK && v != NtpResult::NG) __builtin_trap();
        if (!r.ok() && v != NtpResult::Un) __builtin_trap();
    }
    return 0;
}
