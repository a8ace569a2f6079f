/*
 * Turns fault numbers and warning kinds into what the tools show. For a fault that is its words,
 * whether it names a position and what that position belongs to. For a warning it is a fixed
 * number, a stable name, its words and whether it counts as an error. Two constant tables hold all
 * of this: kFaults is keyed by fault number and kWarnings by warning_kind. Each public function
 * finds its key by a linear scan and reads one column. A number missing from kFaults yields empty
 * words, no position and an empty label, so callers may pass any number.
 */
#include "model/findings.h"

namespace scenario {
namespace {

// One row per fault number. Rows are matched by code, so their order in the table does not matter.
struct fault_text {
  int32_t code;
  // True for faults whose error_position is meant to be shown; fault_has_position returns it.
  bool has_position;
  const char* words;
  // Only the station length and station gap rows set a label. The empty default means the position
  // shown is the record's own.
  const char* position_label = "";
};

// Numbers without a row here, such as 14 and 23, get the empty answers of fault_words,
// fault_has_position and fault_position_label.
constexpr fault_text kFaults[] = {
    {kRouteLengthFault, false, "lunghezza del percorso fuori dai limiti (da 0 a 1000000 m)"},
    {kProgressionFault, false, "progressiva chilometrica con posizione o valore non multiplo di 50 m"},
    {kRepeatStartFault, false, "inizio della ripetizione segnali non multiplo di 50 m"},
    {kRepeatEndFault, false, "fine della ripetizione segnali non multipla di 50 m"},
    {kRepeatCodesFault, false, "la ripetizione segnali non indica ne' 4 ne' 9 codici"},
    {kIndicatorTakenFault, true, "cartello indicatore su una cella gia' occupata"},
    {kCodePointTakenFault, true, "abbattimento su una cella gia' occupata"},
    {kStationPositionFault, true, "posizione della stazione non multipla di 50 m"},
    {kStationLengthFault, true, "lunghezza della stazione non multipla di 100 m", "stazione a"},
    {kTableFullFault, false, "troppe stazioni, cartelli o gallerie per le tabelle dello scenario"},
    {kSignalCodeFault, true, "nessuna cella libera per il punto codice davanti al segnale prima di un avviso di rallentamento"},
    {kBeforeStartCodeFault, true, "nessuna cella libera per il punto codice prima dell'inizio di un rallentamento"},
    {kInsideCodeFault, true, "nessuna cella libera per il punto codice in un rallentamento o davanti al primo segnale dopo"},
    {kOutsideRouteFault, true, "posizione fuori dal percorso"},
    {kSignalTakenFault, true, "segnale su una cella gia' occupata"},
    {kWarningTakenFault, true, "avviso di rallentamento su una cella gia' occupata"},
    {kStartTakenFault, true, "inizio del rallentamento su una cella gia' occupata"},
    {kEndTakenFault, true, "fine del rallentamento su una cella gia' occupata"},
    {kApproachTakenFault, true, "cella di preavviso prima dell'avviso di rallentamento gia' occupata"},
    {kSpeedBoardTakenFault, true, "indicatore di velocita' massima su una cella gia' occupata"},
    {kStationGapFault, true, "stazione a meno di 350 m dalla fine della stazione precedente", "stazione a"},
    {kStopCellFault, false, "stazione la cui cella di fermata cadrebbe nella cella 1 o prima"},
    {kReadFault, false, "lettura non riuscita"},
    {kNoLineDefinitionFault, false, "manca la definizione della linea"},
    {kNoGeneralSectionFault, false, "manca la sezione [generale] nella definizione della linea"},
    {kPlanFault, false, "tracciato non calcolabile"},
    {kFormatMarkFault, false,
     "campo riservato del marchio di formato gia' occupato: un oggetto nei primi 75 m scrive nella cella 1"},
    {kCheckCodeFault, false,
     "campo riservato del codice di controllo gia' occupato: un oggetto nei primi 75 m scrive nella cella 1"},
};

// A null result lets each caller choose its own empty answer instead of failing.
const fault_text* find_fault(int32_t code) {
  for (const fault_text& f : kFaults) {
    if (f.code == code) return &f;
  }
  return nullptr;
}

}  // namespace

const char* fault_words(int32_t code) {
  const fault_text* f = find_fault(code);
  // An unknown number gives an empty string, never null, so the result can be printed or
  // concatenated directly.
  return f != nullptr ? f->words : "";
}

bool fault_has_position(int32_t code) {
  const fault_text* f = find_fault(code);
  // Unknown numbers count as naming no position.
  return f != nullptr && f->has_position;
}

const char* fault_position_label(int32_t code) {
  const fault_text* f = find_fault(code);
  // Yields the empty string both for an unknown number and for a fault whose position is the
  // record's own.
  return f != nullptr ? f->position_label : "";
}

namespace {

// Every kind of warning, with its number and whether it counts as an error.
// The numbers stay with their kinds: scripts and editors read them. 201 on:
// what the reader finds; 301 on: the railway checks of a clean compile.
struct warning_text {
  // The lookup key of find_warning. The first row with a kind wins, so each kind appears once.
  warning_kind kind;
  // Numbers of the reader's kinds run from 201 and those of the railway checks from 301. A new
  // kind takes a new number and leaves the existing ones in place.
  int32_t code;
  // The name returned by warning_kind_name; it matches the enumerator's spelling.
  const char* name;
  // Read by warning_is_fault_level and, through it, severity_word. In this table only
  // times_backwards, time_out_of_range and timetable_impossible are true.
  bool error_level;
  const char* words;
};

constexpr warning_text kWarnings[] = {
    {warning_kind::unknown_field, 201, "unknown_field", false,
     "campo che non corrisponde a nessuna chiave, ignorato"},
    {warning_kind::ambiguous_key, 202, "ambiguous_key", false,
     "chiave che corrisponde a piu' tipi di record: ognuno legge i suoi campi"},
    {warning_kind::not_ascending, 203, "not_ascending", false,
     "record non in ordine crescente di posizione"},
    {warning_kind::comment_with_comma, 204, "comment_with_comma", false,
     "commento con una virgola: cio' che la segue e' letto come chiave"},
    {warning_kind::curve_overlap, 205, "curve_overlap", false,
     "curva che inizia prima della fine della precedente"},
    {warning_kind::times_backwards, 206, "times_backwards", true,
     "orario della stazione fuori ordine rispetto alle stazioni vicine"},
    {warning_kind::after_end, 207, "after_end", false,
     "record dopo la sezione finale [fine], letto comunque"},
    {warning_kind::short_record, 208, "short_record", false,
     "il record ha meno campi del previsto"},
    {warning_kind::unknown_section, 209, "unknown_section", false,
     "sezione sconosciuta, i suoi record sono letti comunque"},
    {warning_kind::beyond_route_end, 210, "beyond_route_end", false,
     "posizione oltre la fine del percorso"},
    {warning_kind::time_out_of_range, 211, "time_out_of_range", true,
     "orario non valido"},
    {warning_kind::no_station, 212, "no_station", false,
     "la definizione del treno non ha nessuna stazione"},
    {warning_kind::no_speed_limit, 213, "no_speed_limit", false,
     "la definizione del treno non ha nessun limite di velocita'"},
    {warning_kind::not_ansi_text, 214, "not_ansi_text", false,
     "il file non e' in Windows-1252 (ANSI)"},
    {warning_kind::zero_length, 215, "zero_length", false,
     "tratto di lunghezza nulla"},
    {warning_kind::zero_speed, 216, "zero_speed", false,
     "velocita' 0 km/h"},
    {warning_kind::marks_left_out, 217, "marks_left_out", false,
     "segnale prima di 325 m: i preavvisi prima dell'inizio del percorso sono tralasciati"},
    {warning_kind::tunnel_overlap, 218, "tunnel_overlap", false,
     "galleria sovrapposta a una precedente"},
    {warning_kind::route_length_again, 219, "route_length_again", false,
     "lunghezza del percorso scritta due volte: vale l'ultima"},
    {warning_kind::unknown_tunnel_type, 220, "unknown_tunnel_type", false,
     "tipo di galleria che il formato non prevede"},
    {warning_kind::low_bits_only, 221, "low_bits_only", false,
     "valore oltre 65535: se ne salvano solo i 16 bit bassi"},
    {warning_kind::record_as_comment, 222, "record_as_comment", false,
     "record letto come commento perche' contiene un \"-\""},
    {warning_kind::timetable_impossible, 301, "timetable_impossible", true,
     "orario non rispettabile"},
    {warning_kind::timetable_tight, 302, "timetable_tight", false,
     "orario con poco margine"},
    {warning_kind::curve_too_fast, 303, "curve_too_fast", false,
     "curva troppo stretta per la velocita' ammessa"},
    {warning_kind::warning_board_too_near, 304, "warning_board_too_near", false,
     "cartello di avviso troppo vicino al rallentamento"},
    {warning_kind::board_too_fast_for_curve, 305, "board_too_fast_for_curve", false,
     "cartello di velocita' massima oltre cio' che ammette una curva che copre"},
};

// Returns a reference, so every caller reads one row without a null check. The fallback row keeps
// that reference valid for a kind with no row.
const warning_text& find_warning(warning_kind kind) {
  for (const warning_text& w : kWarnings) {
    if (w.kind == kind) return w;
  }
  return kWarnings[0];  // every kind is in the table (tested)
}

}  // namespace

const char* warning_kind_name(warning_kind kind) { return find_warning(kind).name; }
const char* warning_words(warning_kind kind) { return find_warning(kind).words; }
int32_t warning_code(warning_kind kind) { return find_warning(kind).code; }
bool warning_is_fault_level(warning_kind kind) { return find_warning(kind).error_level; }
// The word follows error_level, so moving a kind between levels changes its code's label and its
// severity in one place.
const char* severity_word(warning_kind kind) { return warning_is_fault_level(kind) ? "errore" : "avviso"; }

}  // namespace scenario
