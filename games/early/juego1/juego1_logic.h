#pragma once
// Game 1, the archaeology dig: the board of outlines, the snap rule, the choice of
// objects for a turn, the timetables of a turn and of a dig, the win counter, and the
// talk script of the opening scene. No display in it: the scenes `juego1` and
// `juego1_intro` turn these values into pictures, tweens, sounds and timers.
//
// Coordinates are design units, times milliseconds. Spots, finds and objects are
// numbered from 1.
#include <array>
#include <string_view>
#include <vector>

namespace lumo::juego1 {

struct Punto {
    double x = 0;
    double y = 0;
};

// ---- board -------------------------------------------------------------------------

struct Tablero {
    int nivel = 1;  // the level the board was built for, after clamping to 1..3
    int filas = 0;
    int columnas = 0;
    double escala = 0;           // spots and finds are drawn at this scale
    double distanciaEncaje = 0;  // a find snaps when strictly nearer than this to its spot
    std::vector<Punto> spots;    // spot k at spots[k - 1], numbered row by row
    int n() const { return int(spots.size()); }
    // Whether a find of spot k at `hallazgo` snaps: only its own spot counts. False for a
    // k outside 1..n.
    bool encajaEn(int k, Punto hallazgo) const;
};

// The board for `nivel` on a screen `ALTOt` units tall: rows = nivel + 1, columns =
// 2 x nivel but at most 4, spot (row, column) at x = 150 + (column - 0.5) x 850 / columns,
// y = (row - 0.3) x ALTOt / (rows + 0.5); scale 1.24 - rows x columns / 20; snap distance
// 32 - 3 x nivel. Game 1 always plays nivel 1: 2 x 2 spots, scale 1.04, snap 29. A
// nivel outside 1..3 is clamped into it, with a log line.
Tablero fijacoordenadas(int nivel, double ALTOt);

// True when the find at `hallazgo` is strictly nearer than `distancia` to its own spot.
bool encaja(Punto hallazgo, Punto spot, double distancia);

// ---- the choice of a turn ----------------------------------------------------------

inline constexpr int kNumObjetos = 100;

// Shuffles in place: for i from the length down to 2, swaps element i with element j
// drawn from 1..i (lumo::rng).
void shuffleTable(std::vector<int>& lista);

struct Turno {
    // The numbers 1..100 shuffled; spot k shows object objetos[k - 1], so no object shows
    // twice within a turn.
    std::vector<int> objetos;
    // The numbers 1..n shuffled apart from the objects: the j-th find of the turn belongs
    // to spot orden[j - 1].
    std::vector<int> orden;

    int spotDelHallazgo(int j) const { return orden.at(size_t(j - 1)); }
    int objetoDelSpot(int k) const { return objetos.at(size_t(k - 1)); }
    int objetoDelHallazgo(int j) const { return objetoDelSpot(spotDelHallazgo(j)); }
};

// A fresh turn for a board of n spots (n is clamped to 1..100).
Turno preparaTurno(int n);

// ---- fixed places (LEFT is the visible left edge, zero or negative) -----------------

inline constexpr Punto kP0{575, 360};  // (575, ALTO / 2): every find comes in and springs back here
Punto lugarPirla(double LEFT);         // (110 + LEFT / 2, 590)
Punto lugarBarro(double LEFT);         // the mud patch under pirla, (100 + LEFT / 2, 680)
Punto lugarEmisor(double LEFT);        // the mud emitter at rest, (130 + LEFT / 2, 680)
Punto ranura(int j, double LEFT);      // the j-th find's slot: (100 + LEFT / 2, 100 j - 30)

// ---- timetable of a visit and of a turn --------------------------------------------

// From show "did": pirla talks at 300 ms, and at 3300 ms she goes back to rest and the
// first turn starts (the start and end of one tween on the view).
inline constexpr int kHablaPirlaMs = 300;
inline constexpr int kPrimerTurnoMs = 3300;

enum class EventoTurno {
    FundeSpot,  // spot `k` fades in over kFundidoSpotMs; "mp3/pop2.mp3" as it begins
    NuevaCosa,  // the last fade is over: `nuevacosa` brings the first find
};
struct PasoTurno {
    int ms;
    EventoTurno evento;
    int k;  // the spot, for FundeSpot
};
inline constexpr int kFundidoSpotMs = 300;
// From the turn's start: spot k fades in from 100 k ms, and nuevacosa runs when the
// last fade completes (100 n + 300 ms). In time order.
std::vector<PasoTurno> cronogramaTurno(int n);

inline constexpr int kEntradaHallazgoMs = 300;  // a find comes in from scale 2 ("outBounce")
inline constexpr int kPulsoSubeMs = 400;        // pulse: up to escala + kPulsoAmplitud ...
inline constexpr int kPulsoBajaMs = 600;        // ... then back, one beat every 1000 ms
inline constexpr double kPulsoAmplitud = 0.03;
inline constexpr int kVueltaMs = 500;              // a find let go springs back ("outElastic")
inline constexpr int kSiguienteCosaMs = 5000;      // from a snap to the next nuevacosa
inline constexpr int kVictoriaTrasUltimaMs = 500;  // from "mp3/win1.mp3" to victoria

// The dig that follows a snap, times from the snap; S is the spot's position.
enum class Excavacion {
    Cavar,          // pirla on top at S + kOffsetPirla, speed 1, "1_cavar" looping; find picture fades
                    // out over 2000 ms; a hidden mud patch at S + kOffsetBarro; the clean picture
                    // hidden at scale 0.1, alpha 0
    Barro,          // the mud patch fades in over 700 ms; "mp3/excavar.mp3" with 3 repeats; the
                    // emitter on top, at S + kOffsetEmisor, started
    Limpio,         // the clean picture grows to 0.6, alpha 1 over 1500 ms ("outElastic");
                    // "mp3/positive1.mp3", stars at S, pirla speed 1.3, "1_reposo" queued, pirla
                    // fades out over 300 ms; the find moves by kDesplazamiento over 300 ms ("outQuad")
    Vuelo,          // the find flies to its slot and scale 0.8 over 800 ms ("inQuad")
    Llegada,        // "mp3/campanas6.mp3", stars at the slot, the emitter stops, pirla back at her place
    Reaparece,      // pirla fades in over 500 ms
    SiguienteCosa,  // the step timer runs nuevacosa
};
struct PasoExcavacion {
    int ms;
    Excavacion paso;
};
inline constexpr std::array<PasoExcavacion, 7> kExcavacion{{
    {0, Excavacion::Cavar},
    {400, Excavacion::Barro},
    {2800, Excavacion::Limpio},
    {3200, Excavacion::Vuelo},
    {4300, Excavacion::Llegada},
    {4800, Excavacion::Reaparece},
    {kSiguienteCosaMs, Excavacion::SiguienteCosa},
}};
inline constexpr Punto kOffsetPirla{-50, -40};
inline constexpr Punto kOffsetBarro{20, 60};
inline constexpr Punto kOffsetEmisor{40, 30};
inline constexpr Punto kDesplazamiento{80, -40};

// ---- wins --------------------------------------------------------------------------

struct Celebracion {
    bool grande = false;  // true: `celebration`; false: `celebrat2`
    int fundidoMs = 0;    // the overlay's "fade" time
    int esperaMs = 0;     // the step timer until the next nuevoturno
};

// The win counter of one visit: 1 when the scene's module loads, so the big overlay
// follows turns 3, 7, 11, ... and the small one every other turn.
class Victorias {
  public:
    Celebracion victoria();
    int contador() const { return contador_; }

  private:
    int contador_ = 1;
};

// ---- the opening scene `juego1_intro` ----------------------------------------------

enum class Personaje { Dad, Tumbo, Zelia, Pirla, Arqueologo };
inline constexpr int kNumPersonajes = 5;

struct PersonajeIntro {
    std::string_view carpeta;  // the character's folder under "skelo/"
    Punto en;                  // design position (does not follow LEFT)
    double escalaX, escalaY;   // a negative escalaX mirrors
    double velocidad;
    std::string_view piel;
};
// In load order, indexed by Personaje; each starts on "reposo".
inline constexpr std::array<PersonajeIntro, kNumPersonajes> kPersonajesIntro{{
    {"dad", {180, 400}, 0.5, 0.5, 0.9, "arqueologia"},
    {"tumbo", {90, 570}, 0.5, 0.5, 0.95, "arqueologia"},
    {"zelia", {230, 540}, 0.5, 0.5, 1.05, "arqueologia"},
    {"pirla", {390, 510}, 0.5, 0.5, 0.85, "arqueologia"},
    {"arqueologo", {700, 460}, -0.5, 0.5, 1, "normal"},
}};

enum class AccionCharla {
    Poner,      // set the animation on track 0 at once, looping
    EnCola,     // queue it on track 0 behind the current one, looping, delay kRetrasoColaS
    IrAlJuego,  // go to "juego" + nJuego with "fade" over kTransicionIntroMs
};
struct PasoCharla {
    int ms;  // from show "did"
    AccionCharla accion;
    unsigned quien;  // bit (1 << Personaje) for each character concerned
    std::string_view animacion;
};
constexpr unsigned bit(Personaje p) {
    return 1u << unsigned(p);
}
inline constexpr double kRetrasoColaS = 1.0;
inline constexpr int kTransicionIntroMs = 300;
inline constexpr unsigned kFamilia =
    bit(Personaje::Dad) | bit(Personaje::Tumbo) | bit(Personaje::Zelia) | bit(Personaje::Pirla);

// The talk script against the voice-over, in time order.
inline constexpr std::array<PasoCharla, 10> kCharla{{
    {0, AccionCharla::Poner, bit(Personaje::Arqueologo), "hablar"},
    {2010, AccionCharla::Poner, bit(Personaje::Arqueologo), "reposo"},
    {2300, AccionCharla::Poner, kFamilia, "hablar"},
    {2300, AccionCharla::Poner, bit(Personaje::Arqueologo), "reposo"},
    {3600, AccionCharla::Poner, kFamilia, "reposo"},
    {4000, AccionCharla::Poner, bit(Personaje::Dad), "hablar"},
    {9200, AccionCharla::EnCola, bit(Personaje::Dad), "reposo"},
    {9500, AccionCharla::Poner, bit(Personaje::Arqueologo), "hablar"},
    {14300, AccionCharla::EnCola, bit(Personaje::Arqueologo), "reposo"},
    {15500, AccionCharla::IrAlJuego, 0, ""},
}};

// Where dragonfly 1 or 2 is, t ms after the opening scene's module loaded: both drift
// left on a long sine and bob 30 units up and down. Any other `cual` is dragonfly 1.
Punto libelula(int cual, double t);

}  // namespace lumo::juego1
