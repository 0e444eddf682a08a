/*
 * Gives scripts a string list and an object list, each a host object around a vector. The
 * registration functions tie script names to lambdas that fetch the list with `self`, read their
 * arguments from the `Call` and return a `Value`, an empty one where there is no result. Positions
 * given by a script pass through `checkIndex`, which throws before the vector is touched. The
 * `sorted` flag links several paths: `add` places by binary search while it is set, and loading
 * whole texts or setting the flag sorts the list so that this search can work.
 */
#include "script/ClassesUnit.h"

#include <algorithm>

#include "script/Engine.h"
#include "script/StringFunctions.h"
#include "script/Utf16.h"

namespace brisko::script {
namespace {

// The sort calls `checkRunLimits` once per 16384 counted steps, which keeps its cost small beside
// the comparisons. A sort with fewer steps never calls it.
constexpr std::size_t kSortCheckInterval = 1 << 14;

// Index of a list position; `allowEnd` admits the position after the last item (Insert).
std::size_t listIndex(std::int64_t i, std::size_t size, bool allowEnd) {
  // The size is made signed before 1 is taken off, so an empty list gives a limit of -1 and
  // refuses every index instead of wrapping round. With 3 items, 0 to 2 pass, and 3 passes only
  // with `allowEnd`.
  if (i < 0 || i > static_cast<std::int64_t>(size) - (allowEnd ? 0 : 1))
    throw ScriptError("List index out of bounds (" + std::to_string(i) + ")");
  return static_cast<std::size_t>(i);
}

class StringList : public HostObject {
 public:
  std::vector<std::u16string> items;
  // While this is set, `add` relies on the items being in `compare` order and does not check it.
  bool sorted = false;
  bool caseSensitive = false;
  // When false, characters up to and including the space also separate unquoted items in delimited
  // text, and items holding them are quoted on output.
  bool strictDelimiter = false;
  char16_t delimiter = u',';

  // Negative, zero or positive, as for `std::u16string::compare`. Placing, searching and name
  // lookup all go through here, so `caseSensitive` affects them alike.
  int compare(const std::u16string& a, const std::u16string& b) const {
    if (caseSensitive) return a.compare(b);
    return compareText(a, b);
  }

  std::size_t checkIndex(std::int64_t i, bool allowEnd = false) const {
    return listIndex(i, items.size(), allowEnd);
  }

  // Returns the position the string got: the end of an unsorted list, or its ordered place in a
  // sorted one.
  std::int64_t add(std::u16string s) {
    if (!sorted) {
      items.push_back(std::move(s));
      return static_cast<std::int64_t>(items.size()) - 1;
    }
    // The upper bound puts a duplicate after its equals: adding "b" to a, b, c gives position 2.
    // Duplicates are kept.
    auto it = std::upper_bound(
        items.begin(), items.end(), s,
        [this](const std::u16string& a, const std::u16string& b) { return compare(a, b) < 0; });
    // Taken before the insertion, which may move the storage and invalidate `it`.
    auto at = it - items.begin();
    items.insert(it, std::move(s));
    return at;
  }

  // Case folding is done once per item, not once per comparison. A long sort heeds Stop and the
  // run's limits as it goes; the run ends then, and the list with it.
  void sort() {
    // Shared by the folding loop and the sort below. With 10000 items, folding counts to 10000 and
    // the first check comes 6384 comparisons later.
    std::size_t compared = 0;
    auto heed = [&compared] {
      if (++compared % kSortCheckInterval == 0) checkRunLimits();
    };
    if (caseSensitive) {
      // Equal items keep their order, in line with `add`, which places a new string after its
      // equals.
      std::stable_sort(items.begin(), items.end(), [&](const std::u16string& a, const std::u16string& b) {
        heed();
        return a < b;
      });
      return;
    }
    // Each pair holds the folded key and the original string. The order by folded key has to agree
    // with `compareText`, since `add` later searches the sorted items with that.
    std::vector<std::pair<std::u16string, std::u16string>> keyed;
    keyed.reserve(items.size());
    // The items are put back whatever happens.
    struct PutBack {
      std::vector<std::pair<std::u16string, std::u16string>>& keyed;
      std::vector<std::u16string>& items;
      ~PutBack() {
        // Only the first `keyed.size()` items were moved out. If the folding loop is left early by
        // an exception, the later ones are still in place and are not touched.
        for (std::size_t i = 0; i < keyed.size(); ++i) items[i] = std::move(keyed[i].second);
      }
    } putBack{keyed, items};
    for (auto& s : items) {
      heed();
      // `foldText` has finished before the pair is built, and only then is the string moved, so
      // the key is made from the full text.
      keyed.emplace_back(foldText(s), std::move(s));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      heed();
      return a.first < b.first;
    });
  }

  // A linear search from the front even when the list is sorted, so it needs no order and finds
  // the first of several equal items. Gives -1 when there is none.
  std::int64_t indexOf(const std::u16string& s) const {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (compare(items[i], s) == 0) return static_cast<std::int64_t>(i);
    return -1;
  }

  // The name is what stands before the first `=`. Items without one never match, while "=x"
  // matches the empty name.
  std::int64_t indexOfName(const std::u16string& name) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto eq = items[i].find(u'=');
      if (eq != std::u16string::npos && compare(items[i].substr(0, eq), name) == 0)
        return static_cast<std::int64_t>(i);
    }
    return -1;
  }

  // The last item gets a line end too, so an empty last item survives a round trip: "a" and ""
  // give two line ends, which `setText` reads back as two items. An empty list gives an empty
  // text.
  std::u16string text() const {
    std::u16string out;
    for (const auto& s : items) out += s + u"\r\n";
    return out;
  }

  void setText(const std::u16string& t) {
    items.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == u'\r' || t[i] == u'\n') {
        items.push_back(t.substr(start, i - start));
        // CR LF counts as one break. For "a\r\nb", `i` steps from 1 to 2 and `start` becomes 3, so
        // no empty item appears between "a" and "b". A lone CR or LF also ends a line.
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
        start = i + 1;
      }
    }
    // Text after the last break is an item of its own. A text that ends in a break adds nothing
    // here, as `start` then equals its size.
    if (start < t.size()) items.push_back(t.substr(start));
    if (sorted) sort();
  }

  std::u16string delimited(char16_t delim, bool strict) const {
    std::u16string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) out += delim;
      const auto& s = items[i];
      // An empty item is written as "" unless strict, so a list with one empty string differs from
      // an empty list. With a comma and not strict, the items a b, c"d and e become "a
      // b","c""d",e; strict leaves a b unquoted.
      bool quote = s.empty() && !strict;
      for (char16_t c : s) quote = quote || c == delim || c == u'"' || (!strict && c <= u' ');
      if (!quote) {
        out += s;
        continue;
      }
      out += u'"';
      for (char16_t c : s) {
        out += c;
        if (c == u'"') out += c;
      }
      out += u'"';
    }
    return out;
  }

  // Replaces the items with those read from `t`, undoing the quoting of `delimited`. Not strict,
  // blanks separate as well as the delimiter: "a b,c" gives a, b and c, while strict gives "a b"
  // and c.
  void setDelimited(const std::u16string& t, char16_t delim, bool strict) {
    items.clear();
    std::size_t i = 0;
    auto skipSpace = [&] {
      if (!strict)
        while (i < t.size() && t[i] <= u' ') ++i;
    };
    skipSpace();
    while (i < t.size()) {
      std::u16string item;
      if (t[i] == u'"') {
        ++i;
        // Inside quotes, delimiters and blanks are plain text and a doubled quote stands for one.
        // Without a closing quote the item runs to the end of the text.
        while (i < t.size()) {
          if (t[i] == u'"') {
            if (i + 1 < t.size() && t[i + 1] == u'"') {
              item += u'"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += t[i++];
        }
      } else {
        while (i < t.size() && t[i] != delim && (strict || t[i] > u' ')) item += t[i++];
      }
      // Also reached with an empty item when the loop stands on a delimiter, so "a,,b" gives three
      // items.
      items.push_back(std::move(item));
      skipSpace();
      if (i < t.size() && t[i] == delim) {
        ++i;
        skipSpace();
        // A delimiter at the very end is followed by one more, empty item: "a," gives "a" and "".
        // The outer loop would stop before adding it.
        if (i >= t.size()) items.emplace_back();
      }
    }
    if (sorted) sort();
  }
};

class ObjectList : public HostObject {
 public:
  std::vector<Value> items;
  // Lists holding lists can nest without bound; freeing them one level at a time keeps a long
  // chain from recursing through the destructors.
  ~ObjectList() override {
    // Leaves `items` empty, so the member's own destruction has nothing left to recurse into.
    std::vector<Value> pending = std::move(items);
    while (!pending.empty()) {
      Value v = std::move(pending.back());
      pending.pop_back();
      auto* inner = v.objectAs<ObjectList>();
      // A count of 1 means `v` is the last holder and the inner list dies at the end of this pass.
      // Its items move to `pending` first, so its destructor finds it empty. A list still held
      // elsewhere keeps its items and only loses this reference.
      if (inner && v.heap().use_count() == 1) {
        for (auto& item : inner->items) pending.push_back(std::move(item));
        inner->items.clear();
      }
    }
  }
  std::size_t checkIndex(std::int64_t i, bool allowEnd = false) const {
    return listIndex(i, items.size(), allowEnd);
  }
};

Value str(std::u16string s) { return Value::string16(std::move(s)); }

// Accessors of a plain Boolean field of a string list.
NativeFunction getFlag(bool StringList::*field) {
  // The lambda keeps the member pointer, not a list; the list comes from the call, so one function
  // serves every instance.
  return [field](Call& c) { return Value::boolean(c.self<StringList>().*field); };
}
NativeFunction setFlag(bool StringList::*field) {
  return [field](Call& c) {
    c.self<StringList>().*field = c.boolArg(0);
    return Value();
  };
}

void registerStringList(Unit& unit) {
  using L = StringList;
  // Declared first because `TStringList` names it as its parent.
  unit.addClass("TStrings");
  unit.addClass("TStringList", "TStrings")
      .constructor("Create", {}, [](Call&) { return Value::object(std::make_shared<L>()); })
      .method("Add", {{"S", "String"}}, "Integer",
              [](Call& c) { return Value::integer(c.self<L>().add(c.arg(0).toUtf16())); })
      .method("Append", {{"S", "String"}}, "",
              [](Call& c) {
                c.self<L>().add(c.arg(0).toUtf16());
                return Value();
              })
      .method("Insert", {{"Index", "Integer"}, {"S", "String"}}, "",
              [](Call& c) {
                L& l = c.self<L>();
                // A position chosen by the script could break the order that `add` searches by.
                if (l.sorted) throw ScriptError("Operation not allowed on sorted list");
                // `true` admits the index equal to the count, which appends.
                l.items.insert(l.items.begin() + static_cast<std::ptrdiff_t>(l.checkIndex(c.intArg(0), true)),
                               c.arg(1).toUtf16());
                return Value();
              })
      .method("Delete", {{"Index", "Integer"}}, "",
              [](Call& c) {
                L& l = c.self<L>();
                l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(l.checkIndex(c.intArg(0))));
                return Value();
              })
      .method("Exchange", {{"Index1", "Integer"}, {"Index2", "Integer"}}, "",
              [](Call& c) {
                L& l = c.self<L>();
                // Both indexes are checked before the swap, so a bad one leaves the list
                // unchanged.
                std::swap(l.items[l.checkIndex(c.intArg(0))], l.items[l.checkIndex(c.intArg(1))]);
                return Value();
              })
      .method("Clear", {}, "",
              [](Call& c) {
                c.self<L>().items.clear();
                return Value();
              })
      .method("Sort", {}, "",
              [](Call& c) {
                c.self<L>().sort();
                return Value();
              })
      .method("IndexOf", {{"S", "String"}}, "Integer",
              [](Call& c) { return Value::integer(c.self<L>().indexOf(c.arg(0).toUtf16())); })
      .method("IndexOfName", {{"Name", "String"}}, "Integer",
              [](Call& c) { return Value::integer(c.self<L>().indexOfName(c.arg(0).toUtf16())); })
      .property("Count", "Integer",
                [](Call& c) { return Value::integer(static_cast<std::int64_t>(c.self<L>().items.size())); })
      .indexedProperty(
          "Strings", {{"Index", "Integer"}}, "String",
          [](Call& c) {
            L& l = c.self<L>();
            return str(l.items[l.checkIndex(c.intArg(0))]);
          },
          [](Call& c) {
            L& l = c.self<L>();
            // In an indexed setter the index is argument 0 and the new value argument 1.
            l.items[l.checkIndex(c.intArg(0))] = c.arg(1).toUtf16();
            return Value();
          },
          true)
      .property(
          "Text", "String", [](Call& c) { return str(c.self<L>().text()); },
          [](Call& c) {
            c.self<L>().setText(c.arg(0).toUtf16());
            return Value();
          })
      .property(
          "CommaText", "String", [](Call& c) { return str(c.self<L>().delimited(u',', false)); },
          [](Call& c) {
            // Always a comma and not strict, whatever `Delimiter` and `StrictDelimiter` are set
            // to.
            c.self<L>().setDelimited(c.arg(0).toUtf16(), u',', false);
            return Value();
          })
      .property(
          "Delimiter", "String", [](Call& c) { return str(std::u16string(1, c.self<L>().delimiter)); },
          [](Call& c) {
            const auto& d = c.arg(0).toUtf16();
            // Counts UTF-16 units, so a character that needs a surrogate pair is refused, as is an
            // empty string.
            if (d.size() != 1) throw ScriptError("Delimiter must be one character");
            c.self<L>().delimiter = d[0];
            return Value();
          })
      .property("StrictDelimiter", "Boolean", getFlag(&L::strictDelimiter), setFlag(&L::strictDelimiter))
      .property(
          "DelimitedText", "String",
          [](Call& c) {
            L& l = c.self<L>();
            return str(l.delimited(l.delimiter, l.strictDelimiter));
          },
          [](Call& c) {
            L& l = c.self<L>();
            l.setDelimited(c.arg(0).toUtf16(), l.delimiter, l.strictDelimiter);
            return Value();
          })
      .property(
          "Sorted", "Boolean", [](Call& c) { return Value::boolean(c.self<L>().sorted); },
          [](Call& c) {
            L& l = c.self<L>();
            l.sorted = c.boolArg(0);
            // Sorts at once, since the next `add` searches by order. Clearing the flag leaves the
            // items as they stand.
            if (l.sorted) l.sort();
            return Value();
          })
      .property("CaseSensitive", "Boolean", getFlag(&L::caseSensitive), setFlag(&L::caseSensitive))
      .indexedProperty(
          "Values", {{"Name", "String"}}, "String",
          [](Call& c) {
            L& l = c.self<L>();
            auto i = l.indexOfName(c.arg(0).toUtf16());
            // A missing name reads as an empty string, the same as an item such as "a=".
            if (i < 0) return str({});
            const auto& s = l.items[static_cast<std::size_t>(i)];
            // `indexOfName` matched, so there is a `=`. Cutting at the first one keeps later ones
            // in the value: "a=b=c" gives "b=c".
            return str(s.substr(s.find(u'=') + 1));
          },
          [](Call& c) {
            L& l = c.self<L>();
            const auto& name = c.arg(0).toUtf16();
            const auto& value = c.arg(1).toUtf16();
            auto i = l.indexOfName(name);
            // Setting an empty value removes the first item with that name, and does nothing if
            // there is none.
            if (value.empty()) {
              if (i >= 0) l.items.erase(l.items.begin() + i);
            } else if (i >= 0) {
              l.items[static_cast<std::size_t>(i)] = name + u"=" + value;
            } else {
              // Goes through `add`, so a new pair takes its ordered place in a sorted list.
              l.add(name + u"=" + value);
            }
            return Value();
          })
      .indexedProperty("Names", {{"Index", "Integer"}}, "String", [](Call& c) {
        L& l = c.self<L>();
        const auto& s = l.items[l.checkIndex(c.intArg(0))];
        auto eq = s.find(u'=');
        // An item without `=` has an empty name here; it is not an error.
        return str(eq == std::u16string::npos ? std::u16string() : s.substr(0, eq));
      });
}

void registerList(Unit& unit) {
  using L = ObjectList;
  unit.addClass("TList")
      .constructor("Create", {}, [](Call&) { return Value::object(std::make_shared<L>()); })
      .method("Add", {{"Item", "TObject"}}, "Integer",
              [](Call& c) {
                L& l = c.self<L>();
                l.items.push_back(c.arg(0));
                return Value::integer(static_cast<std::int64_t>(l.items.size()) - 1);
              })
      .method("Insert", {{"Index", "Integer"}, {"Item", "TObject"}}, "",
              [](Call& c) {
                L& l = c.self<L>();
                l.items.insert(l.items.begin() + static_cast<std::ptrdiff_t>(l.checkIndex(c.intArg(0), true)),
                               c.arg(1));
                return Value();
              })
      .method("Delete", {{"Index", "Integer"}}, "",
              [](Call& c) {
                L& l = c.self<L>();
                l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(l.checkIndex(c.intArg(0))));
                return Value();
              })
      .method("Clear", {}, "",
              [](Call& c) {
                c.self<L>().items.clear();
                return Value();
              })
      .method("IndexOf", {{"Item", "TObject"}}, "Integer",
              [](Call& c) {
                L& l = c.self<L>();
                // Compares what `object()` gives for each side, and the first match wins.
                for (std::size_t i = 0; i < l.items.size(); ++i)
                  if (l.items[i].object() == c.arg(0).object())
                    return Value::integer(static_cast<std::int64_t>(i));
                return Value::integer(-1);
              })
      .method("Remove", {{"Item", "TObject"}}, "Integer",
              [](Call& c) {
                L& l = c.self<L>();
                for (std::size_t i = 0; i < l.items.size(); ++i)
                  if (l.items[i].object() == c.arg(0).object()) {
                    l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(i));
                    // The position the item had before removal. Returning at once also means that
                    // only the first match goes and the loop never runs on over shifted items.
                    return Value::integer(static_cast<std::int64_t>(i));
                  }
                return Value::integer(-1);
              })
      .property("Count", "Integer",
                [](Call& c) { return Value::integer(static_cast<std::int64_t>(c.self<L>().items.size())); })
      .indexedProperty(
          "Items", {{"Index", "Integer"}}, "TObject",
          [](Call& c) {
            L& l = c.self<L>();
            return l.items[l.checkIndex(c.intArg(0))];
          },
          [](Call& c) {
            L& l = c.self<L>();
            l.items[l.checkIndex(c.intArg(0))] = c.arg(1);
            return Value();
          },
          true);
}

}  // namespace

std::shared_ptr<Unit> makeClassesUnit() {
  auto unit = std::make_shared<Unit>("Classes");
  registerStringList(*unit);
  registerList(*unit);
  return unit;
}

}  // namespace brisko::script
