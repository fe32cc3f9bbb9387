// SPDX-License-Identifier: MIT
// GoogleTest can stream its results to a host by name; a static program cannot resolve one, and
// the linker warns of it. The unit tests of a static build never stream: no host name resolves.
#include <netdb.h>

extern "C" int __wrap_getaddrinfo(const char *, const char *, const addrinfo *, addrinfo **)
{
    return EAI_FAIL;
}
