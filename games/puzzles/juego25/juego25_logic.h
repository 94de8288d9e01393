#pragma once
// Game 25, drawing a figure in one stroke: the figures, the stroke rules and the
// progress over levels, with no display in it. The scene `juego25` turns what these
// calls return into lines, stars, sounds and timers.
//
// Coordinates are design units. Point and line indices are 1-based, as the figures
// are listed; 0 always means "no point".
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::juego25 {

struct Punto {
    int x = 0;
    int y = 0;
};

// A line joins two points, without direction.
struct Linea {
    int a = 0;
    int b = 0;
};

// One level: its points (shown as stars) and the lines between them.
struct Figura {
    std::vector<Punto> puntos;
    std::vector<Linea> lineas;
};

// The level list in level order, easiest first. Every figure lies on the 50-unit lattice
// of the square x 230..730, y 110..610, has fewer than 18 points, more than 100 units
// between any two points, no line passing within reach of a point that is not one of
// its ends, no line twice, no point without lines, and can be drawn in one stroke.
std::vector<Figura> creaniveles();

// Squared reach radius: a point is under the finger when the squared distance is below it.
inline constexpr double kAlcance2 = 2500.0;

// The point under the finger at (x, y): the highest index whose squared distance is
// below kAlcance2; 0 when none is.
int puntoBajoDedo(const Figura& f, double x, double y);

// Star scale for a figure of n points: 0.7 - 0.04 n (0.58 for 3 points, 0.30 for 10).
double escalaEstrella(int numPuntos);

// The badge text: the level in two digits, "01" below 10.
std::string textoNivel(int n);

// The written instruction, indexed by IDIOMA - 1 (Spanish, English, French, Italian,
// Portuguese, Russian, German).
extern const std::array<std::string_view, 7> kInstrucciones;
// The instruction for IDIOMA 1..7; any other value gets the English text.
std::string_view instruccion(int idioma);

// ---- building a level (NuevoNivel) -------------------------------------------------

// Each line fades in over kFundidoLineaMs after its delay; each star grows in over
// kEntradaEstrellaMs ("outElastic") after its delay, "mp3/pop2.mp3" playing as it starts.
inline constexpr int kFundidoLineaMs = 1000;
inline constexpr int kEntradaEstrellaMs = 1000;

struct LineaPlan {
    Punto desde, hasta;
    int retrasoMs = 0;  // 50 x i for line i
};
struct EstrellaPlan {
    Punto en;
    int retrasoMs = 0;  // 100 x i for point i
    int imagen = 1;     // the picture "starg" + imagen + ".png", 1..5 at random
};
struct Montaje {
    std::vector<LineaPlan> lineas;        // in list order
    std::vector<EstrellaPlan> estrellas;  // by point index - 1
    double escala = 0;                    // escalaEstrella of the figure
};
// What the scene draws for a level; draws the star pictures from lumo::rng.
Montaje montaje(const Figura& f);

// ---- one stroke --------------------------------------------------------------------

// The stroke over one figure. The surface is live from empieza() until the figure is
// solved; while it is not live every touch is ignored.
class Trazo {
  public:
    // Takes the figure (copied), clears every line's flag and the stroke, and goes live.
    void empieza(const Figura& f);

    // Touch "began": clears the current and the reached point; the current point becomes
    // the point under the finger. Returns false when the surface is not live (nothing to
    // do, no sound). When live the scene plays "mp3/click3.mp3" and, if actual() != 0,
    // puts the flare on that point.
    bool began(double x, double y);

    enum class Paso {
        Ignorado,  // not live, or no stroke in progress: nothing to do
        Goma,      // draw the rubber band from `desde` to the finger, show the arrow there
        Linea,     // line desde-hasta drawn: click6 on channel 11, yellow line, flare and star pop on hasta
        SinLinea,  // no undrawn line to `hasta`: positive6 on channel 10, hide the arrow; stroke stays at
                   // desde
    };
    struct Movimiento {
        Paso paso = Paso::Ignorado;
        int desde = 0;
        int hasta = 0;
        bool resuelto = false;  // with Linea: that was the last line; the surface is no longer live
    };
    // Touch "moved". For Linea and SinLinea the rubber band is removed (the arrow follows
    // the finger before either). A SinLinea repeats on every move while the finger stays
    // within reach of that point.
    Movimiento moved(double x, double y);

    // Touch "ended" or "cancelled": when live, wipes the stroke (every flag cleared, no
    // current or reached point) and returns true: the scene plays "mp3/wrong1.mp3", fades
    // the flare, removes the drawn lines and moves the arrow off screen. This happens on
    // every lift while live, also when no stroke had started. Returns false when not live.
    bool ended();

    bool vivo() const { return vivo_; }
    int actual() const { return actual_; }
    int alcanzado() const { return alcanzado_; }
    // The flag `resuelto` of line i (1-based); false for an index outside the figure.
    bool trazada(int linea) const;
    int lineasTrazadas() const;
    bool resuelto() const;

  private:
    Figura figura_;
    std::vector<bool> resuelto_;
    bool vivo_ = false;
    int actual_ = 0;
    int alcanzado_ = 0;
};

// ---- progress over levels ----------------------------------------------------------

inline constexpr int kEsperaGrandeMs = 7200;   // next level after `celebration`
inline constexpr int kEsperaPequenaMs = 2500;  // next level after `celebrat2`
inline constexpr int kFundidoGrandeMs = 100;
inline constexpr int kFundidoPequenoMs = 10;

struct Victoria {
    // Values to write into LEVELS[25], in order, each one followed by SalvaPrefs:
    // {n} after an ordinary win, {last, 1} after the last level.
    std::vector<int> guardar;
    bool grande = false;  // true: `celebration`; false: `celebrat2`
    int fundidoMs = 0;    // the overlay's "fade" time
    int esperaMs = 0;     // one-shot timer until NuevoNivel
    int siguiente = 0;    // the level NuevoNivel then starts
};

// The current level and the win counter of one visit.
class Progreso {
  public:
    // `guardado` is LEVELS[25], the last solved level; play resumes at the next one.
    // A value that is not a whole number in 0..numNiveles-1 never indexes outside the
    // list: a negative or non-finite value starts at level 1, a fraction is cut toward
    // zero, and a value at or past the last level starts at level 1 (past the last figure
    // comes the first). Each such correction writes a log line.
    Progreso(double guardado, int numNiveles);

    int nivel() const { return n_; }            // 1..numNiveles
    int contador() const { return contador_; }  // wins since the last big celebration, 0..2

    // The current level is solved. Every third win of the visit shows the big overlay;
    // when that win wraps past the last level, level 1 is skipped.
    Victoria victoria();

  private:
    int numNiveles_;
    int n_;
    int contador_ = 0;
};

}  // namespace lumo::juego25
