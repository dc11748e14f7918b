// The constant tables of the MODS typeOfResource and genre steps
// (xml_mods_genre.cpp), each in the order its rows are tried.
#pragma once

#include <string_view>

namespace vellory {

// A code (one character of a fixed-field position, or the first two of a
// 007) and the term it gives.
struct ModsGenreRow {
  std::string_view Code;
  std::string_view Term;
};

// Leader/06: each character of Codes gives Text. The sound recordings are
// spelt as MODS 3.2 lists them.
struct ModsResourceTypeRow {
  std::string_view Codes;
  std::string_view Text;
};

inline constexpr ModsResourceTypeRow kModsResourceTypes[] = {
    {"at", "text"},
    {"cd", "notated music"},
    {"ef", "cartographic"},
    {"g", "moving image"},
    {"i", "sound recording-nonmusical"},
    {"j", "sound recording-musical"},
    {"k", "still image"},
    {"m", "software, multimedia"},
    {"p", "mixed material"},
    {"r", "three dimensional object"},
};

// Leader/06 values that mark a manuscript.
inline constexpr std::string_view kModsManuscriptTypes = "dfpt";

// Books, 008/24-27 (nature of contents): every row whose code the four
// positions hold. Serials use the same rows but "j".
inline constexpr ModsGenreRow kModsBookContentGenres[] = {
    {"a", "abstract or summary"},
    {"b", "bibliography"},
    {"c", "catalog"},
    {"d", "dictionary"},
    {"e", "encyclopedia"},
    {"f", "handbook"},
    {"g", "legal article"},
    {"i", "index"},
    {"j", "patent"},
    {"k", "discography"},
    {"l", "legislation"},
    {"m", "theses"},
    {"n", "survey of literature"},
    {"o", "review"},
    {"p", "programmed text"},
    {"q", "filmography"},
    {"r", "directory"},
    {"s", "statistics"},
    {"t", "technical report"},
    {"v", "legal case and case notes"},
    {"w", "law report or digest"},
    {"z", "treaty"},
};

// Books, 008/33 (literary form): at most one term.
inline constexpr ModsGenreRow kModsBookLiteraryGenres[] = {
    {"1", "fiction"},       {"c", "comic strip"}, {"d", "drama"},       {"e", "essay"},  {"f", "novel"},
    {"h", "humor, satire"}, {"i", "letter"},      {"j", "short story"}, {"p", "poetry"}, {"s", "speech"},
};

// Books, 008/34 (biography): any of these gives "biography".
inline constexpr std::string_view kModsBiographyCodes = "abcd";

// Computer files, 008/26 (type of file): at most one term.
inline constexpr ModsGenreRow kModsComputerFileGenres[] = {
    {"a", "numeric data"}, {"e", "database"}, {"f", "font"}, {"g", "game"}, {"h", "sound"},
};

// Visual materials, 008/33 (type of material): at most one term.
inline constexpr ModsGenreRow kModsVisualMaterialGenres[] = {
    {"a", "art original"},
    {"b", "kit/graphic"},
    {"c", "art reproduction"},
    {"d", "diorama"},
    {"f", "filmstrip"},
    {"i", "picture"},
    {"k", "graphic"},
    {"l", "technical drawing"},
    {"m", "motion picture"},
    {"n", "chart"},
    {"o", "flash card"},
    {"p", "microscope slide"},
    {"q", "model"},
    {"r", "realia"},
    {"s", "slide"},
    {"t", "transparency"},
    {"v", "videorecording"},
    {"w", "toy"},
};

// Music and sound, 008/30-31 (literary text of a sound recording): every
// row whose code the two positions hold.
inline constexpr ModsGenreRow kModsMusicGenres[] = {
    {"a", "autobiography"},
    {"b", "biography"},
    {"c", "conference publication"},
    {"d", "drama"},
    {"e", "essay"},
    {"f", "fiction"},
    {"g", "reporting"},
    {"h", "history"},
    {"k", "humor, satire"},
    {"i", "instruction"},
    {"j", "language instruction"},
    {"m", "memoir"},
    {"o", "folktale"},
    {"p", "poetry"},
    {"r", "rehearsal"},
    {"s", "speech"},
    {"t", "interview"},
};

// Maps, 008/25 (type of cartographic material): at most one term; any
// other value sends the writer to the 007 fields.
inline constexpr ModsGenreRow kModsMapGenres[] = {
    {"a", "map"}, {"b", "map"}, {"c", "map"}, {"d", "globe"}, {"e", "atlas"},
};

// Maps, the first two characters of each 007.
inline constexpr ModsGenreRow kModsMap007Genres[] = {
    {"ad", "atlas"},
    {"aj", "map"},
    {"aq", "model"},
    {"ar", "remote sensing image"},
};

// Serials, 008/21 (type of continuing resource): at most one term.
inline constexpr ModsGenreRow kModsSerialGenres[] = {
    {"d", "database"}, {"l", "looseleaf"}, {"m", "series"}, {"n", "newspaper"}, {"p", "periodical"}, {"w", "web site"},
};

// The authority of a 655 by its second indicator ("7": the field's $2).
inline constexpr ModsGenreRow kModsGenreAuthorities[] = {
    {"0", "lcsh"}, {"1", "lcshac"}, {"2", "mesh"}, {"3", "nal"}, {"5", "csh"}, {"6", "rvm"},
};

}  // namespace vellory
