// Comparison forms of UTF-8 text (comparison_form.h).
#include "text/comparison_form.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "text/utf8_char_class.h"

namespace vellory {

void ComparisonForms::Into(Utf8CharClass& cc, std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                           bool keepFirstComma, bool keepHyphens, std::string& out) {
  const size_t key = (sScheme == "P" ? 1u : 0u) | (cc.NormalizationScheme() == "P" ? 2u : 0u);
  std::unique_ptr<Tables>& slot = tablesByScheme_[key];
  if (!slot) slot = std::make_unique<Tables>();
  Tables& tables = *slot;
  // The output keeps its storage: filling a stored form again allocates
  // nothing once it has held a text as long.
  out.clear();
  out.reserve(sCharacterString.size());

  // Asks the character object for the form of `ch` and keeps it in `entry`.
  const auto fill = [&](Entry& entry, std::string_view ch) {
    cc.Utf8Char(ch);
    const std::string form = cc.Utf8CharNorm(sScheme);
    if (form.size() <= sizeof entry.Octets) {
      std::memcpy(entry.Octets, form.data(), form.size());
      entry.Len = static_cast<int8_t>(form.size());
    } else {
      entry.Len = 7;
    }
  };
  const auto append_entry = [&](Entry& entry, std::string_view ch) {
    if (entry.Len < 0) fill(entry, ch);
    if (entry.Len <= 6) {
      AppendCollapsedForm(out, std::string_view(entry.Octets, static_cast<size_t>(entry.Len)), bTrim);
    } else {
      cc.Utf8Char(ch);
      AppendCollapsedForm(out, cc.Utf8CharNorm(sScheme), bTrim);
    }
  };

  // One loop serves both forms; the NACO form's hyphens of dates are kept by
  // the loop with the extra test, its first comma by running the plain loop
  // on either side of it.
  const auto run = [&]<bool kKeepHyphens>(std::string_view text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        if constexpr (kKeepHyphens) {
          if (c == '-') {
            out.push_back('-');
            ++i;
            continue;
          }
        }
        append_entry(tables.Ascii[c], text.substr(i, 1));
        ++i;
        continue;
      }
      const size_t len = Utf8LeadOctets(c);
      // Two octets of which the second continues the first are kept; any
      // other pair is asked for each time, as longer characters are.
      if (len == 2 && i + 1 < n && (static_cast<unsigned char>(text[i + 1]) & 0xC0u) == 0x80u) {
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        append_entry(tables.TwoOctet[(c - 0xC0u) * 64u + (second & 0x3Fu)], text.substr(i, 2));
        i += 2;
        continue;
      }
      const std::string_view ch = text.substr(i, len);
      cc.Utf8Char(ch);
      AppendCollapsedForm(out, cc.Utf8CharNorm(sScheme), bTrim);
      i += ch.size();
    }
  };
  const auto run_part = [&](std::string_view text) {
    if (keepHyphens)
      run.template operator()<true>(text);
    else
      run.template operator()<false>(text);
  };
  const size_t comma = keepFirstComma ? sCharacterString.find(',') : std::string_view::npos;
  if (comma == std::string_view::npos) {
    run_part(sCharacterString);
  } else {
    run_part(sCharacterString.substr(0, comma));
    out.push_back(',');
    run_part(sCharacterString.substr(comma + 1));
  }
  FinishForm(out, bTrim);
}

namespace {

// The memo of the forms made through the calling thread's character object.
ComparisonForms& ThreadForms() {
  thread_local ComparisonForms forms;
  return forms;
}

}  // namespace

void NormStringInto(std::string_view sCharacterString, bool bTrim, std::string_view sScheme, std::string& out) {
  ThreadForms().Into(ThreadCharClass(), sCharacterString, bTrim, sScheme, false, false, out);
}

std::string NormString(std::string_view sCharacterString, bool bTrim, std::string_view sScheme) {
  std::string out;
  NormStringInto(sCharacterString, bTrim, sScheme, out);
  return out;
}

bool IsTrueForm(std::string_view form) {
  return form == "TRUE" || form == "YES" || form == "Y" || form == "T" || form == "1";
}

bool IsTrue(std::string_view sInput) { return IsTrueForm(NormString(sInput, true, "V")); }

}  // namespace vellory
