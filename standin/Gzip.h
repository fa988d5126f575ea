// gzipped: a body in gzip form, as the stand-in sends an answer marked for compression (the body
// unchanged if compression cannot start).
// Thread rule: a pure function; any thread.
#pragma once

#include <string>

namespace standin {

std::string gzipped(const std::string& body);

}  // namespace standin
