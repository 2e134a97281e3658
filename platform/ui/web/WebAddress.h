#pragma once
#include <string>
#include <string_view>

namespace ui::web {

// The address a link's href names on a page at `base`: an absolute href as
// it is; "//host/..." in the base's scheme; "/path" on the base's host; a
// relative path beside the base's last "/", with "." and ".." segments
// resolved. Empty for an empty href or a link to a place on the same page
// ("#..."), and for a relative href without a base.
std::string resolveAddress(std::string_view base, std::string_view href);

}  // namespace ui::web
