/*
 * Routes the script's online functions to the shared online client and to the base64, URL and
 * web-site helpers, turning null text into empty text for all but the login key.
 */
#include "adv/engine/online_script_operations.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/online/base64.h"
#include "app/online/online_client.h"
#include "app/online/url_encode.h"
#include "app/online/web_site.h"
#include "script/bindings/script_operations.h"

namespace {

// The maximum length _UrlEncode hands to UrlEncode, which cuts one below it: 4094 characters.
constexpr std::size_t kUrlEncodeBuffer = 4095;

// Building a std::string from a null pointer is undefined, so null has to be caught here.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void FillOnlineScriptOperations() {
  using sorvane::online::Online;
  using sorvane::script::FillScriptOperation;
  // The connection comes first: when it fails, && stops there and LoggedIn is not asked.
  FillScriptOperation("IsLogin", [] { return Online().ConnectNetwork() && Online().LoggedIn(); });
  FillScriptOperation("_RequestGameServer", [](const char* page, const char* query) -> std::string {
    // A request without a result gives "", which the script cannot tell from an empty answer.
    return Online().RequestInfoPage(Text(page), Text(query)).value_or("");
  });
  // The optional is passed on as it is, so a missing value stays distinct from an empty one.
  FillScriptOperation("_GetLoginParam",
                      [](const char* key) -> std::optional<std::string> { return Online().GetLoginParam(key); });
  FillScriptOperation("_EncodeBase64", [](const char* text, bool escape) -> std::string {
    return sorvane::online::EncodeBase64(Text(text), escape);
  });
  FillScriptOperation("_UrlEncode", [](const char* text) -> std::string {
    return sorvane::online::UrlEncode(Text(text), kUrlEncodeBuffer);
  });
  FillScriptOperation("_ShowWebSite", [](std::int32_t type, const char* address) {
    sorvane::online::ShowWebSite(type, Text(address));
  });
  FillScriptOperation("CheckUpdate", [] { return Online().CheckUpdate(); });
}
