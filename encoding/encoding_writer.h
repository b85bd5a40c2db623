#pragma once
// The encoding file: ligature comments, the header naming the vector, 256
// slot lines and the closing line.

#include <string>
#include <string_view>

#include "common/encoding_vector.h"

namespace slotwright {

/// The bytes of the encoding file of `vector`, whose header defines
/// `vector_name` ("/" + vector_name + " ["); a byte of the name that would
/// break the header's name token is written as "_".
std::string encoding_file_text(const EncodingVector& vector, std::string_view vector_name);

}  // namespace slotwright
