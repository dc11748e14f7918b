// Date expressions: the free text of an ArchivesSpace date read into a date
// type, a certainty, a begin, an end and what is left for display.
//
// A point is YYYY, YYYY-MM or YYYY-MM-DD. Types come back as "single" or
// "inclusive", certainties as "approximate", "uncertain" or empty; the date
// fetch turns these names into enumeration ids. Letters are compared in
// their comparison form (NormString with trimming and the scheme "V",
// text/comparison_form.h).
#pragma once

#include <string>
#include <string_view>

namespace vellory {

// True when the text reads as a date: type, certainty, begin, end and
// expression then hold the result (certainty only where the text gives
// one). False leaves all five unchanged.
bool ParseDateExpression(std::string& type, std::string& certainty, std::string& begin, std::string& end,
                         std::string& expression);

// One point of a date ("March 5 1950", "1950", "Winter 1950"): the point,
// or "" when the text is none. `other` is the other end of a range, from
// which a bare month borrows its year; `display` is set to "" first and
// receives "Season YYYY" for a season.
std::string ParseDatePoint(std::string_view text, std::string_view other, std::string& display);

// Four digits.
bool IsFourDigitYear(std::string_view text);
// Four digits in the comparison form of text ("1950." and "(1950)" read as
// "1950"); year receives those four digits.
bool FourDigitYear(std::string_view text, std::string& year);
// A month word or number; month receives "01" to "12".
bool MonthNumber(std::string_view text, std::string& month);
// "Winter", "Spring", "Summer" or "Autumn" for a season word.
bool SeasonName(std::string_view text, std::string& season);
// A day 1 to 31, a leading zero optional; day receives two digits.
bool DayNumber(std::string_view text, std::string& day);
// "1950s": inclusive 1950 to 1959, displayed "1950s".
bool DecadeRange(std::string_view text, std::string& type, std::string& begin, std::string& end, std::string& display);

}  // namespace vellory
