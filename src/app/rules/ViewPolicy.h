#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brisko {

// What every document of the view forbids, whatever its template allows: a <base> that would
// send its relative addresses elsewhere, forms sent anywhere, and plugins.
inline constexpr std::string_view kViewFixedPolicy = "base-uri 'none'; form-action 'none'; object-src 'none'";

// Whether `templateText` sets a Content-Security-Policy of its own in a <meta> element.
bool HasContentPolicy(std::string_view templateText);
// The same for the template file at `path`; false when it cannot be read.
bool TemplateHasContentPolicy(const std::filesystem::path& path);

// The program's policy for a template that has none: the shipped template's, with scripts only
// when they carry `nonce`.
std::string DefaultViewPolicy(std::string_view nonce);

// `document` with the view's policies put first in its head: the fixed one always, and the
// default one when the template has no policy. The template's own policy stays as it is; the
// engine enforces every policy, so an added one only ever forbids more.
std::string WithViewPolicy(std::string document, bool templateHasPolicy, std::string_view nonce);

}  // namespace brisko
