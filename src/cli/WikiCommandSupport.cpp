#include "cli/WikiCommandSupport.h"

#include <stdexcept>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "language/SearchPatternMessage.h"
#include "storage/DatabaseError.h"
#include "storage/PageSearcher.h"
#include "wiki/PageCommands.h"

namespace brisko::cli {

int FindPage(const TWikiSession& session, const std::string& title) {
  int index = session.IndexOfTitle(title);
  if (index < 0) throw std::runtime_error(Text(kNoPageNamed, {title}));
  return index;
}

std::string ErrorText(const std::exception& error) {
  if (const auto* pattern = dynamic_cast<const ESearchPatternError*>(&error))
    return SearchPatternMessage(pattern->Reason());
  if (const auto* taken = dynamic_cast<const EPageNameTaken*>(&error))
    return Text(kPageAlreadyExists, {taken->name()});
  if (dynamic_cast<const EPageNameEmpty*>(&error)) return Text(kPageNameEmpty);
  return error.what();
}

const std::string& PageText(const TWikiSession& session, TDocument& page) {
  try {
    return page.Content();
  } catch (const ERecordNotFoundException&) {
    throw std::runtime_error(Text(kContentNotFound, {page.Title(), session.Path().string()}));
  }
}

TNotation ParseNotation(const std::string& name) {
  if (std::optional<TNotation> notation = NotationFromName(name)) return *notation;
  throw EUsage(Text(kUnknownNotation, {name}));
}

bool ParseOnOff(const std::string& name, const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  throw EUsage(Text(kChoice, {name, "on, off", value}));
}

}  // namespace brisko::cli
