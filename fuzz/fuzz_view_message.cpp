// libFuzzer target for the messages the view's page bridge receives: any text must be taken or
// refused without a crash, and what is taken must have the shape the program acts on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/rules/ViewMessage.h"
#include "wiki/PageLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<brisko::TViewMessage> message = brisko::ParseViewMessage(input);
  if (!message) return 0;
  switch (message->Kind) {
    case brisko::TViewMessageKind::PageLink:
      if (!brisko::TPageLink::IsPageLink(message->Text)) std::abort();
      break;
    case brisko::TViewMessageKind::WebLink:
      if (!brisko::IsWebAddress(message->Text)) std::abort();
      break;
    case brisko::TViewMessageKind::Clipboard:
      if (!message->Text.empty() && !message->Text.ends_with("\r\n")) std::abort();
      break;
  }
  return 0;
}
