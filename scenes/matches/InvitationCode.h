#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code of an invitation link: ten characters of A-Z and 2-9. A player may paste the code
// itself or the whole link ("https://host/?invite=CODE"); spaces around it and lower case are
// forgiven. Anything else is no code, so nothing but a code ever goes into a request path.
std::optional<std::string> invitationCodeFrom(std::string_view codeOrLink);
