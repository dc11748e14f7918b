// The two place tables: qualifier abbreviations to the full names of
// states, provinces, territories and countries, and those names to their
// qualifier abbreviations. Keys are comparison forms (NormString(text, true,
// "V")). Rows are grouped by the first letter of their keys, in the groups
// A-D, E-I, J-L, M, N, O-R, S-U and V-Z, and a lookup searches only the
// group of its own first letter.
#pragma once

#include <array>
#include <string_view>

namespace vellory::marc_internal {

enum class PlaceRowKind {
  kPlain,       // the qualifier becomes the full name
  kDropped,     // "D.C.": the qualifier is dropped, the heading kept whole
  kAustralian,  // a state or territory of Australia
  kQuebec,      // "Québec (Province)", its acute built for the encoding
  kUnitedStates,
};

struct PlaceExpansionRow {
  std::array<std::string_view, 3> Keys;
  std::string_view FullName;
  PlaceRowKind Kind = PlaceRowKind::kPlain;
};

inline constexpr PlaceExpansionRow kPlaceExpansions[] = {
    {{"A C T", "ACT"}, "Australian Capital Territory", PlaceRowKind::kAustralian},
    {{"ALA"}, "Alabama"},
    {{"ALTA"}, "Alberta"},
    {{"ARIZ"}, "Arizona"},
    {{"ARK"}, "Arkansas"},
    {{"B C", "BC"}, "British Columbia"},
    {{"CAL", "CALIF"}, "California"},
    {{"COLO"}, "Colorado"},
    {{"CONN"}, "Connecticut"},
    {{"D C", "DC"}, "", PlaceRowKind::kDropped},
    {{"DEL"}, "Delaware"},
    {{"FLA"}, "Florida"},
    {{"GA"}, "Georgia"},
    {{"ILL"}, "Illinois"},
    {{"IND"}, "Indiana"},
    {{"KAN"}, "Kansas"},
    {{"KY"}, "Kentucky"},
    {{"LA"}, "Louisiana"},
    {{"ME"}, "Maine"},
    {{"MAN"}, "Manitoba"},
    {{"MD"}, "Maryland"},
    {{"MASS"}, "Massachusetts"},
    {{"MICH"}, "Michigan"},
    {{"MINN"}, "Minnesota"},
    {{"MISS"}, "Mississippi"},
    {{"MO"}, "Missouri"},
    {{"MONT"}, "Montana"},
    {{"NEB"}, "Nebraska"},
    {{"NEV"}, "Nevada"},
    {{"N B", "NB"}, "New Brunswick"},
    {{"N H", "NH"}, "New Hampshire"},
    {{"N J", "NJ"}, "New Jersey"},
    {{"N L", "NL"}, "Newfoundland and Labrador"},
    {{"N M", "NM"}, "New Mexico"},
    {{"N Y", "NY", "NEW YORK STATE"}, "New York (State)"},
    {{"N Z", "NZ"}, "New Zealand"},
    {{"NFLD"}, "Newfoundland"},
    {{"N C", "NC"}, "North Carolina"},
    {{"N D", "ND"}, "North Dakota"},
    {{"N S", "NS"}, "Nova Scotia"},
    {{"N S W", "NSW"}, "New South Wales", PlaceRowKind::kAustralian},
    {{"N T"}, "Northern Territory", PlaceRowKind::kAustralian},
    {{"N W T", "NWT"}, "Northwest Territories"},
    {{"OKLA"}, "Oklahoma"},
    {{"ONT"}, "Ontario"},
    {{"OR"}, "Oregon"},
    {{"PA"}, "Pennsylvania"},
    {{"P E I", "PEI"}, "Prince Edward Island"},
    {{"P R", "PR"}, "Puerto Rico"},
    {{"QLD"}, "Queensland", PlaceRowKind::kAustralian},
    {{"QUEBEC"}, "", PlaceRowKind::kQuebec},
    {{"R I", "RI"}, "Rhode Island"},
    {{"RUSSIA"}, "Russia (Federation)"},
    {{"S AUST", "SAUST"}, "South Australia", PlaceRowKind::kAustralian},
    {{"SASK"}, "Saskatchewan"},
    {{"S C", "SC"}, "South Carolina"},
    {{"S D", "SD"}, "South Dakota"},
    {{"T H"}, "Hawaii"},
    {{"TAS"}, "Tasmania", PlaceRowKind::kAustralian},
    {{"TENN"}, "Tennessee"},
    {{"TEX"}, "Texas"},
    {{"U S"}, "United States", PlaceRowKind::kUnitedStates},
    {{"VT"}, "Vermont"},
    {{"V I", "VI"}, "Virgin Islands"},
    {{"VA"}, "Virginia"},
    {{"VIC"}, "Victoria", PlaceRowKind::kAustralian},
    {{"WASH"}, "Washington (State)"},
    {{"W A", "WA"}, "Western Australia", PlaceRowKind::kAustralian},
    {{"W VA", "WVA"}, "West Virginia"},
    {{"WIS"}, "Wisconsin"},
    {{"WYO"}, "Wyoming"},
    {{"YUKON", "YUKON TERRITORY"}, "Yukon"},
};

enum class AbbreviationKind {
  kPlain,
  kCongo,   // "Congo", or the name unchanged when only abbreviations are wanted
  kQuebec,  // "Québec", its acute built for the encoding
};

struct PlaceAbbreviationRow {
  std::array<std::string_view, 2> Keys;
  std::string_view Abbreviation;
  AbbreviationKind Kind = AbbreviationKind::kPlain;
};

inline constexpr PlaceAbbreviationRow kPlaceAbbreviations[] = {
    {{"ALABAMA"}, "Ala."},
    {{"ALBERTA"}, "Alta."},
    {{"ARIZONA"}, "Ariz."},
    {{"ARKANSAS"}, "Ark."},
    {{"BRITISH COLUMBIA"}, "B.C."},
    {{"CALIFORNIA"}, "Calif."},
    {{"COLORADO"}, "Colo."},
    {{"CONGO BRAZZAVILLE", "CONGO KINSHASA"}, "Congo", AbbreviationKind::kCongo},
    {{"CONNECTICUT"}, "Conn."},
    {{"DELAWARE"}, "Del."},
    {{"FLORIDA"}, "Fla."},
    {{"GEORGIA"}, "Ga."},
    {{"ILLINOIS"}, "Ill."},
    {{"INDIANA"}, "Ind."},
    {{"KANSAS"}, "Kan."},
    {{"KENTUCKY"}, "Ky."},
    {{"KOREA NORTH", "KOREA SOUTH"}, "Korea"},
    {{"LOUISIANA"}, "La."},
    {{"MAINE"}, "Me."},
    {{"MANITOBA"}, "Man."},
    {{"MARYLAND"}, "Md."},
    {{"MASSACHUSETTS"}, "Mass."},
    {{"MICHIGAN"}, "Mich."},
    {{"MINNESOTA"}, "Minn."},
    {{"MISSISSIPPI"}, "Miss."},
    {{"MISSOURI"}, "Mo."},
    {{"MONTANA"}, "Mont."},
    {{"NEBRASKA"}, "Neb."},
    {{"NEVADA"}, "Nev."},
    {{"NEW BRUNSWICK"}, "N.B."},
    {{"NEW HAMPSHIRE"}, "N.H."},
    {{"NEW JERSEY"}, "N.J."},
    {{"NEW MEXICO"}, "N.M."},
    {{"NEW YORK", "NEW YORK STATE"}, "N.Y."},
    {{"NEW ZEALAND"}, "N.Z."},
    {{"NEWFOUNDLAND"}, "Nfld."},
    {{"NORTH CAROLINA"}, "N.C."},
    {{"NORTH DAKOTA"}, "N.D."},
    {{"NORTHWEST TERRITORIES"}, "N.W.T."},
    {{"NOVA SCOTIA"}, "N.S."},
    {{"OKLAHOMA"}, "Okla."},
    {{"ONTARIO"}, "Ont."},
    {{"OREGON"}, "Or."},
    {{"PENNSYLVANIA"}, "Pa."},
    {{"PRINCE EDWARD ISLAND"}, "P.E.I."},
    {{"PUERTO RICO"}, "P.R."},
    {{"QUEBEC PROVINCE"}, "", AbbreviationKind::kQuebec},
    {{"RHODE ISLAND"}, "R.I."},
    {{"RUSSIA FEDERATION", "RUSSIAN S F S R"}, "Russia"},
    {{"SASKATCHEWAN"}, "Sask."},
    {{"SOUTH CAROLINA"}, "S.C."},
    {{"SOUTH DAKOTA"}, "S.D."},
    {{"TENNESSEE"}, "Tenn."},
    {{"TEXAS"}, "Tex."},
    {{"UNITED STATES"}, "U.S."},
    {{"VERMONT"}, "Vt."},
    {{"VIRGIN ISLANDS", "VIRGIN ISLANDS OF THE UNITED STATES"}, "Virgin Islands"},
    {{"VIRGINIA"}, "Va."},
    {{"WASHINGTON", "WASHINGTON STATE"}, "Wash."},
    {{"WEST VIRGINIA"}, "W. Va."},
    {{"WISCONSIN"}, "Wis."},
    {{"WYOMING"}, "Wyo."},
    {{"YUKON TERRITORY"}, "Yukon"},
};

// The group of a first letter (0-7), -1 for a character outside A-Z.
inline int PlaceGroupOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return -1;
  if (c <= 'D') return 0;
  if (c <= 'I') return 1;
  if (c <= 'L') return 2;
  if (c == 'M') return 3;
  if (c == 'N') return 4;
  if (c <= 'R') return 5;
  if (c <= 'U') return 6;
  return 7;
}

}  // namespace vellory::marc_internal
