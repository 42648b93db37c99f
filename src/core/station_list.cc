/*
 * Applies the shared header rule to bytes already held in memory.
 */
#include "core/station_list.h"

namespace qth::search {

std::optional<std::size_t> header_end(std::string_view bytes) {
  ByteSource source(bytes);
  if (!skip_header(source)) return std::nullopt;
  return source.tell();
}

}  // namespace qth::search
