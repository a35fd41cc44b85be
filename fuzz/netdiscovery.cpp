// Discovery datagrams: a parsed answer or query (with the proofs it
// carries) is written back to the same bytes, and the session name read is
// terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/common/NetCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plat::netcore;
  Answer a;
  if (ParseAnswer(data, size, a)) {
    if (std::memchr(a.name, 0, sizeof a.name) == nullptr) std::abort();
    const Bytes back = MakeAnswer(a);
    if (back.size() != size || std::memcmp(back.data(), data, size) != 0) std::abort();
  }
  plat::NetGuid app;
  Proofs proofs;
  if (ParseQuery(data, size, app, proofs)) {
    if (proofs.count > kQueryProofs) std::abort();
    const Bytes back = Query(app, proofs);
    if (back.size() != size || std::memcmp(back.data(), data, size) != 0) std::abort();
  }
  return 0;
}
