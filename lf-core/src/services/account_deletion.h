#pragma once

// Deleting the signed-in account at the maker's account service, confirmed with the current
// password. Blocks; any thread.

#include <string>
#include <string_view>

#include "services/online_account.h"
#include "util/expected.h"

namespace lf {

// The confirmation to show once the service has deleted the account and both stores have
// forgotten it; otherwise the text to show, with the stored account kept. An empty password
// sends nothing.
Expected<std::string, std::string> delete_oxta_account_blocking(OnlineAccount& account,
                                                                std::string_view password);

}  // namespace lf
