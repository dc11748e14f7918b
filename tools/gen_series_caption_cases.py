#!/usr/bin/env python3
"""Generates series numberings made of one caption word and one number, for
the test that a caption word in front of a number leaves the caption sorting
form (NormalizeSeriesNumberForSorting, mode 4) of the bare number.

The words are those of the caption word list that are in no other word list
of the series numbering forms and are longer than one letter: a word of
another list can pair with its neighbours (series and new-series words), be
a romanized ordinal prefix or caption, stand for a standard form, or be a
chapter, session or title word, and a single letter is a caption only where
its context says so. Each word is written in several ways (vol. 12, Heft 12,
Bd. 12, VOL 12) before numbers from 1 to 99999999.

One line per numbering, TAB-separated: the numbering, the number, and the
key it should have (the number as eight digits). Only the standard library;
the same --seed gives the same lines.
"""
import argparse
import random

# The caption word list: V, five alphabetical parts, then the single
# letters. PT occurs twice.
CAPTION_WORDS = "".join([
    (
        "V "
    ),
    (
        "AARSSKRIFT AASTAK AASTAKAIK ABD ABDR ABDRUCK ABH ABHAND ABHANDLUNG ABHANDLUNGEN ABSCHN ABSCHNITT "
        "ABSTRACT ABT ABTEIL ABTEILUNG ABTH ABTHEIL ABTHEILUNG ADAD ADD ADDENDUM AFD AFDELING AFL "
        "AFLEVERING ALADAD ALBUM ALKITAB ALQISM ALSIFR AN AND ANEJO ANEXO ANN ANNEE ANNEX ANNO ANO ANY "
        "ARBEITSPAPIER ARG ARGANG ARGGRAFFIAD ARSSKRIFT ART ARTICLE AUSSTELLUNG AVD AVDELNING "
        "AVHANDLINGER AVIV BAND BANDCHEN BANDE BD BDE BDCHEN BDCHN BEIHEFT BEIHEFTE BEILAG BEILAGEN "
        "BEITRAG BERICHT BHFT BIL BILANGAN BILDHEFT BIND BK BKS BLATT BLOCK BOOK BOOKLET BOOKS BROCHURE "
        "BUCH BUCHER BUL BULL BULLETIN CAHIER CAHIERS CASSETTE CAT CATALOG CATALOGUE CH CHAP CHAPBOOK "
        "CHAPITRE CHAPTER CHIH CIS CISLO COMUNICACAO CONFERENCE CONTRIBUTION CORPUS COURSE CUADERNO "
    ),
    (
        "DAI DEEL DEL DEELEN DELEN DIL DISC DOC DOCUMENT DOCUMENTO DOKUMENT DOSSIER DRUCK DZEL EINZELAUSG "
        "ERGANZUNGSBAND ERGANZUNGSBD ERGANZUNGSHEFT ESTUDIO ESTUDIOS ETUDE ETUDES EXTRA FASC FASCICOLO "
        "FASE FASCICLE FASCICULE FASZ FASZIKEL FG FICHE FICHES FILM FOL FOLJD FOLJDEN FOLGE FORUM FS "
        "GRADE GRADES GRANTHANKAH GROUP GRUNNA GUIDE GUIDE-BOOK GUIDES GUIDEBOOK "
    ),
    (
        "HAFT HALB HALB-BD HALBBAND HALBBD HANDBOOK HANDLIST HAO HAUPTABTH HDBK HEFT HEFTE HELEK HF HFT "
        "HFTE HOV HOVERET IMLEABHAR ISSUE ITEM ITEMS IWE JAARG JAARGANG JAHR JAHRESREIHE JAHRG JAHRGAG "
        "JAHRGANG JG JHRG KAN KAP KAPITEL KEREK KEREKH KITAB KN KNJ KNIGA KNIHA KOMPLEKT LEAFLET LECTURE "
        "LEHRHEFT LEVEL LEVELS LEVNADSTECKNINGAR LFG LIBER LIBR LIBROS LIEFERUNG LIST LIVR LIVRAISON "
        "LIVRE MANUAL MAP MAPPE MEMOIRE MEMORIA MICROCOPY MIS MODULE MONOGRAFIA MONOGRAFIE MONOGRAPH "
        "MONOGRAPHS MONOGRAPHY MUJALLAD "
    ),
    (
        "NIDE NIDE-T NIDOS NIVEL NIZ NO NOMBOR NOMOR NOS NOTE NR NRS NUM NUMBER NUMERO NUMERUS NUMMER "
        "OBRA OEUVRE OPUS OSA PAGE PAGES PAM PAMPHLET PAPER PAPERS PARATEMA PARS PART PARTE PARTES PARTIE "
        "PARTIES PARTS PERIODICAL PHASE PIRSUM POS POSITION PRAPARANDENHEFT PROGRAM PT PTE PTIE PTS PTES "
        "PUB PUBBLICAZIONE PUBBLICAZIONI PUBLICACI PUBLICACIO PUBLICACION PUBLICATION PUBLICATIONS PT "
        "QISM QUADERNI QUADERNO RADA RAEKKE RAPPORT RECUEIL REDA REEK REEKS REEL REELS REG REIHE REIRE "
        "REKKE RELATORIO RELEASE REP REPORT REPT RESEARCH ROC ROCNIK ROCZ ROCZNIK ROK RPT "
    ),
    (
        "SA SAGGI SARJA SATSU SAYI SAYISI SB SBORNIK SCHRIFT SEC SECT SECTIO SECTION SECTIONS SECTS SEFER "
        "SEGMENT SELECTIONS SER SERIE SERIES SERIIA SERIJA SESS SESSION SET SEZ SEZIONE SHEET SIFR "
        "SKRIFTER SKUPINA SONDERBAND SONDERBD SPECIAL STAGE STUCK STUDIA STUDIE STUDIEN STUDIES "
        "STUDIESTUK STUDY STUK SV SVAZEK SVAZOK SZ TAGUNGSBD TAPE TEIL TEILBAND TEILBD TEXT TESTI TEXTE "
        "TEXTBAND TEXTS TH THEIL THEME THROUGH TI TITLE TITRE TITULO TL TOM TOME TOMO TOMOS TOMUS TOPIC "
        "TRACT TSUKAN UNIT UNITS VED VEREINSJAHR VERHANDELING VEROFFENTLICHUNG VEROFFENTLICHUNGEN VERSLAG "
        "VIP VO VOL VOLS VOLUME VOLUMEN VOLUMES VOLYM VORTRAG VORTRAGE VYP WHOLE WORK WORKING WORKSHOP "
        "YEAR ZAHL ZEHNT ZESZ ZESZYT ZV "
    ),
    (
        "D F H J N P R S T "
    ),
])

OTHER_LISTS = [
    # series words, new-series words, outside-the-series words
    "COLLANA DIVISION DIZI DIZISI F FG FOL FOLDJDEN FOLJD FOLJDEN FOLGE KOLO P PERIODE RADA REDA REEKS "
    "REIHE REKKE S SARJA SER SERI SERIA SERIE SERIES SERIIA SERIJA SKUPINA",
    "ALTER ALTERA N NEW NEUE NUEVA NIEUWE NOU NOUV NOUVA NOUVELLE NOVA NOVAIA NUOV NUOVA NUWE NY",
    "H HORS",
    # new-series abbreviations, romanized ordinal prefixes and captions
    "NFBD NS",
    "DAI TI DI",
    "BU BUNSATSU CHI CHUNG FEN GO HAO HEN KAN KOZA NEN PIEN SATSU SEIJI SETSU SHU SOSHO TSE ZHONG",
    # words with a standard form of their own, chapter and session words
    "BOOKS BOOK COMMAND CMND CMD CD COLLOQUE CONGRESS CONG SUPPLEMENTO SUPPLEMENTA SUPLEMENTO SUPP SUPPL "
    "SUPPLEMENT SUPPLEMENTBD SUPPLEMENTBAND SUPPLEMENTARY SUPPLEMENTS SUPPLEMENTUM SUP",
    "CHAPTER CHAP KAPITEL KAP",
    "CONG CONGRESS CONGRES SESS SESSION ANNEE AN",
    # title stop words and articles
    "& AN AND AT DE E FOR IN OF THE TO",
    "A AN THE",
]


def caption_words():
    """The words of the test, in list order, each once."""
    others = set()
    for text in OTHER_LISTS:
        others.update(text.split())
    seen = set()
    out = []
    for w in CAPTION_WORDS.split():
        if len(w) > 1 and w not in others and w not in seen:
            seen.add(w)
            out.append(w)
    return out


def spellings(word):
    """How a caption word is written before its number."""
    lower = word.lower()
    title = word[0] + word[1:].lower()
    return [lower + ". ", title + " ", title + ". ", word + " "]


def numbers(rng, count):
    fixed = [1, 2, 9, 10, 12, 99, 100, 101, 999, 1000, 1234, 99999, 100000, 9999999, 10000000, 99999999]
    return fixed + [rng.randint(1, 99999999) for _ in range(count)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=53)
    parser.add_argument("--random", type=int, default=4, help="random numbers per word, beside the fixed ones")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = []
    for word in caption_words():
        for spelling in spellings(word):
            for n in numbers(rng, args.random):
                lines.append("%s%d\t%d\t%08d" % (spelling, n, n, n))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
