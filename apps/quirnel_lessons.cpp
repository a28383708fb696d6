// quirnel-lessons DIR: writes the lesson library, each lesson a parameter
// file made by the program's own writer from its start values with a few
// fields changed. The files in lessons/ are its output (a test compares).
// quirnel-lessons --icon FILE: the parameters of the program's icon, the
// Mandelbrot set in colour without axes or data bar.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/model/prmfile.h"
#include "core/model/records.h"

namespace {

struct Lesson {
  const char *name;
  std::function<void()> set;
};

// A real function's diagram: the function's start values, then c, the
// window and the start value of the diagram's record.
void Real(int16_t function, int16_t diagram, double c, double start, double xMin, double xMax,
          double yMin, double yMax, int32_t iterations, int32_t skipped) {
  Par.ComplexMode = kRealMode;
  Par.RealDiagram = diagram;
  Par.RealFunction = function;
  ResetPar(function);
  Par.CurRecord = RecordFor(Par);
  SetPar(Par.CurRecord, c, start, start, xMin, xMax, yMin, yMax, 1, iterations, skipped, 1);
}

// A stepwise real diagram of the n-th iterate of the function, from two
// start values (equal for one orbit).
void Stepwise(int16_t function, int16_t diagram, double c, double start1, double start2,
              double xMin, double xMax, double yMin, double yMax, int16_t nthIterate,
              int32_t iterations) {
  Real(function, diagram, c, start1, xMin, xMax, yMin, yMax, iterations, 0);
  SetPar(Par.CurRecord, c, start1, start2, xMin, xMax, yMin, yMax, nthIterate, iterations, 0, 1);
}

// A complex diagram of z^2 + c: Start1 and Start2 are c (Julia sets,
// stepwise iteration) or z0 (the Mandelbrot set).
void Complex(int16_t diagram, int16_t method, double re, double im, double xMin, double xMax,
             double yMin, double yMax, int32_t iterations) {
  Par.ComplexMode = kComplexMode;
  Par.ComplexDiagram = diagram;
  Par.JuliaMethod = method;
  Par.CurRecord = RecordFor(Par);
  SetPar(Par.CurRecord, 0, re, im, xMin, xMax, yMin, yMax, 1, iterations, 0, 1);
  // The two records of a Julia set describe the same set.
  if (diagram == kJuliaSet) {
    const int16_t other = Par.CurRecord == kRecJulia ? kRecJuliaInverse : kRecJulia;
    SetPar(other, 0, re, im, xMin, xMax, yMin, yMax, 1, Par.Rec[other].Iterations, 0, 1);
  }
}

const Lesson kLessons[] = {
    {"LOGIS28.PRM", [] { Real(kFunLogistic, kWebDiagram, 2.8, 0.015, 0, 1, 0, 1, 250, 0); }},
    {"LOGIS32.PRM", [] { Real(kFunLogistic, kWebDiagram, 3.2, 0.015, 0, 1, 0, 1, 250, 0); }},
    {"LOGIS35.PRM", [] { Real(kFunLogistic, kWebDiagram, 3.5, 0.015, 0, 1, 0, 1, 250, 0); }},
    {"LOGIS383.PRM", [] { Real(kFunLogistic, kWebDiagram, 3.83, 0.015, 0, 1, 0, 1, 250, 0); }},
    {"LOGIS4.PRM", [] { Real(kFunLogistic, kWebDiagram, 4, 0.015, 0, 1, 0, 1, 250, 0); }},
    {"LOGBIF.PRM", [] { Real(kFunLogistic, kOrbitOverC, 0, 0.5, 2.5, 4, 0, 1, 250, 100); }},
    {"LOGPER3.PRM", [] { Real(kFunLogistic, kOrbitOverC, 0, 0.5, 3.82, 3.86, 0.1, 1, 400, 300); }},
    {"QUADBIF.PRM", [] { Real(kFunSquare, kOrbitOverC, 0, 0, -2, 0.25, -2, 2, 250, 100); }},
    {"TENT.PRM", [] { Real(kFunTent, kWebDiagram, 0.95, 0.11111111, 0, 1, 0, 1, 250, 0); }},
    {"MANDEL.PRM", [] { Complex(kMandelbrotSet, kJuliaEscape, 0, 0, -2, 2, -1.4375, 1.4375, 50); }},
    {"JULIA1.PRM", [] { Complex(kJuliaSet, kJuliaEscape, -1, 0, -2, 2, -1.4375, 1.4375, 100); }},
    {"KONIJN.PRM",
     [] { Complex(kJuliaSet, kJuliaEscape, -0.123, 0.745, -2, 2, -1.4375, 1.4375, 100); }},
    {"JULIAI.PRM", [] { Complex(kJuliaSet, kJuliaEscape, 0, 1, -2, 2, -1.4375, 1.4375, 100); }},
    {"ZEEPAARD.PRM",
     [] { Complex(kJuliaSet, kJuliaEscape, -0.75, 0.1, -2, 2, -1.4375, 1.4375, 150); }},
    {"JULIAINV.PRM",
     [] { Complex(kJuliaSet, kJuliaInverseIter, 0, 1, -2, 2, -1.4375, 1.4375, 50000); }},
    // Graphs of iterates: the fixed points of f^2 and f^3 are the 2- and 3-cycles of f.
    {"ITER2.PRM", [] { Stepwise(kFunLogistic, kWebDiagram, 3.2, 0.2, 0.2, 0, 1, 0, 1, 2, 250); }},
    {"ITER3.PRM", [] { Stepwise(kFunLogistic, kWebDiagram, 3.83, 0.2, 0.2, 0, 1, 0, 1, 3, 250); }},
    // Just before the period-3 window: f^3 nearly touches the diagonal.
    {"INTERWEB.PRM",
     [] { Stepwise(kFunLogistic, kWebDiagram, 3.8282, 0.2, 0.2, 0, 1, 0, 1, 3, 250); }},
    {"INTERMIT.PRM",
     [] {
       Stepwise(kFunLogistic, kStepDiagram, 3.8282, 0.2, 0.2, 0, 1, 0, 1, 1, 290);
       Sets.LineWidth = 2;
     }},
    // Two start values 1e-7 apart at c = 4, bars wide enough to tell apart.
    {"GEVOELIG.PRM",
     [] {
       Stepwise(kFunLogistic, kStepDiagram, 4, 0.3, 0.3000001, 0, 1, 0, 1, 1, 50);
       Sets.LineWidth = 5;
     }},
    {"VERDUBB.PRM", [] { Real(kFunFrac, kWebDiagram, 2, 0.1234, 0, 1, 0, 1, 250, 0); }},
    {"VERDBIF.PRM", [] { Real(kFunFrac, kOrbitOverC, 0, 0.1234, 0, 3, 0, 1, 250, 100); }},
    {"TENTBIF.PRM", [] { Real(kFunTent, kOrbitOverC, 0, 0.11111111, 0, 1, 0, 1, 250, 100); }},
    // The cubic map: fixed points 0, 1/c and 1; 0 and 1 attract, 1/c parts them.
    {"KUBIEK.PRM",
     [] { Stepwise(kFunCubic, kWebDiagram, 2.5, 0.35, 0.45, -0.1, 1.3, -0.1, 1.3, 1, 250); }},
    {"KUBIEKX.PRM", [] { Real(kFunCubic, kOrbitOverX, 3.2, 0, -0.3, 1.3, -0.3, 1.3, 250, 100); }},
    {"KUBBIF.PRM", [] { Real(kFunCubic, kOrbitOverC, 0, 0.9, 1, 3.6, 0, 1.4, 250, 100); }},
    // Windows and the cascade of period doublings of cx(1 - x).
    {"PER5.PRM", [] { Real(kFunLogistic, kOrbitOverC, 0, 0.5, 3.735, 3.745, 0, 1, 600, 400); }},
    {"PER7.PRM", [] { Real(kFunLogistic, kOrbitOverC, 0, 0.5, 3.7, 3.704, 0, 1, 800, 600); }},
    {"FEIGEN.PRM", [] { Real(kFunLogistic, kOrbitOverC, 0, 0.5, 2.9, 3.6, 0.3, 0.95, 600, 400); }},
    {"FEIGEN2.PRM",
     [] { Real(kFunLogistic, kOrbitOverC, 0, 0.5, 3.54, 3.575, 0.3, 0.95, 1200, 1000); }},
    // Connected and disconnected Julia sets; the bulbs of the Mandelbrot set.
    {"BLOEMKL.PRM", [] { Complex(kJuliaSet, kJuliaEscape, 0.25, 0, -2, 2, -1.4375, 1.4375, 200); }},
    {"STOF.PRM", [] { Complex(kJuliaSet, kJuliaEscape, 0.26, 0, -2, 2, -1.4375, 1.4375, 200); }},
    {"JULIABR.PRM",
     [] { Complex(kJuliaSet, kJuliaEscape, -0.8, 0.2, -2, 2, -1.4375, 1.4375, 100); }},
    {"BOLLEN.PRM", [] { Complex(kMandelbrotSet, kJuliaEscape, 0, 0, -0.9, 0.5, 0.2, 1.1, 150); }},
    {"MINIMAN.PRM",
     [] { Complex(kMandelbrotSet, kJuliaEscape, 0, 0, -1.8, -1.7, -0.0375, 0.0375, 250); }},
    {"CIRKEL.PRM",
     [] {
       Complex(kComplexStepwise, kJuliaFilled, -1, 0, -3, 3, -2.1875, 2.1875, 0);
       Par.StartFigure = kFigCircle;
     }},
};

} // namespace

bool WriteIcon(const char *path) {
  Init();
  ResetPar(0);
  Complex(kMandelbrotSet, kJuliaEscape, 0, 0, -1.7, 0.6, -1.15, 1.15, 60);
  Sets.ShowAxes = 0;
  Sets.DataBar = 0;
  return WriteData(path, kSectionAll) != 0;
}

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--icon") == 0)
    return WriteIcon(argv[2]) ? 0 : 1;
  if (argc != 2) {
    std::fputs("usage: quirnel-lessons DIRECTORY | --icon FILE\n", stderr);
    return 2;
  }
  for (const Lesson &lesson : kLessons) {
    Init();
    ResetPar(0);
    lesson.set();
    const std::string path = std::string(argv[1]) + "/" + lesson.name;
    if (WriteData(path.c_str(), kSectionAll) == 0) {
      std::fprintf(stderr, "quirnel-lessons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
