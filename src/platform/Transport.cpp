#include "platform/Transport.h"

namespace qk {

Transport::~Transport() = default;

} // namespace qk
