// monkey: a seeded random walk through the program's menus and pictures.
//
// Each run writes a random replay script (keys the menus and pictures answer
// to, random characters, typed text, mouse moves and clicks, "now" before
// keys to hit busy drawings), sometimes a parameter file with small counts,
// and runs quirnel-replay on it with random program options, with or without
// a mouse. A run is bad when a sanitizer reports, the process dies by a
// signal, it ends with a code other than 0 or 3, it times out, or the
// replay reports a loop that checks the keyboard without ever waiting; each
// bad run leaves a directory to reproduce it (script, parameter file,
// command line, stderr).
//
//   monkey [--runs N] [--seed S] [--actions A] [--jobs J] [--timeout SECONDS]
//          [--out DIR] [--replay PATH] [--keep 1]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/model/prmfile.h"
#include "core/model/records.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  long runs = 12;
  uint64_t seed = 1;
  int actions = 150;
  int jobs = 4;
  double timeout = 30;
  std::string out = "monkey-bad";
  std::string replay = QUIRNEL_REPLAY;
  bool keep = false; // keep every run's directory in out, not only the bad ones
};

// One generated run: what to write and how to start it.
struct Plan {
  std::string script;
  bool prm = false;
  bool mouse = true;
  std::vector<std::string> programOptions;
  int actions = 0;
};

using Random = std::mt19937_64;

int Uniform(Random &r, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(r);
}
bool Chance(Random &r, double p) {
  return std::uniform_real_distribution<double>(0, 1)(r) < p;
}
double Real(Random &r, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(r);
}
template <typename T, std::size_t N> const T &Pick(Random &r, const T (&items)[N]) {
  return items[Uniform(r, 0, static_cast<int>(N) - 1)];
}

// A parameter file with small counts, so that no drawing takes long.
void WriteSmallPrm(Random &r, const fs::path &path) {
  Init();
  ResetPar(static_cast<int16_t>(Uniform(r, 0, 5)));
  static const char *const kFormulas[] = {"x*x+c",     "c*x*(1-x)", "sin(x)*c", "x/0",
                                          "log(x)+c",  "sqrt(x-c)", "exp(x)",   "x^3-c",
                                          "atan(x)*c", "abs(x)-c",  "x*c+",     "cos(x*x)"};
  if (Chance(r, 0.2)) {
    Par.RealFunction = kFunFormula;
    std::snprintf(Par.Formula, sizeof Par.Formula, "%s", Pick(r, kFormulas));
  }
  Par.ComplexMode = Chance(r, 0.5) ? kComplexMode : kRealMode;
  Par.RealDiagram = static_cast<int16_t>(Uniform(r, 0, 5));
  static const int16_t kComplexDiagrams[] = {kComplexStepwise, kComplexInverse, kJuliaSet,
                                             kMandelbrotSet};
  Par.ComplexDiagram = Pick(r, kComplexDiagrams);
  Par.JuliaMethod = static_cast<int16_t>(Uniform(r, 0, 3));
  Par.StartFigure = static_cast<int16_t>(Uniform(r, 0, 3));
  Par.ColorMethod = static_cast<int16_t>(Uniform(r, 0, 2));
  Par.CurRecord = RecordFor(Par);
  Par.Changed = 1;
  for (ParamRecord &rec : Par.Rec) {
    if (Chance(r, 0.5)) {
      rec.C = Real(r, -2.5, 2.5);
      rec.Start1 = Real(r, -2, 2);
      rec.Start2 = Chance(r, 0.5) ? rec.Start1 : Real(r, -2, 2);
    }
    rec.Iterations = Uniform(r, 0, 300);
    rec.Skipped = Uniform(r, 0, 20);
    rec.StepsPerIter = Uniform(r, 1, 5);
    rec.NthIterate = static_cast<int16_t>(Uniform(r, 1, 3));
  }
  Sets.UseInteger = static_cast<int16_t>(Uniform(r, 0, 1));
  Sets.DataBar = static_cast<int16_t>(Uniform(r, 0, 1));
  Sets.IterCoords = static_cast<int16_t>(Uniform(r, 0, 1));
  Sets.StandardMenus = static_cast<int16_t>(Uniform(r, 0, 1));
  Sets.LinkSets = static_cast<int16_t>(Uniform(r, 0, 1));
  WriteData(path.c_str(), kSectionAll);
}

// One key press as a script line.
std::string RandomKey(Random &r) {
  struct Weighted {
    int weight;
    const char *key;
  };
  static const Weighted kKeys[] = {
      {14, "ENTER"}, {7, "ESC"},  {4, "UP"},  {4, "DOWN"}, {2, "LEFT"}, {2, "RIGHT"}, {1, "PGUP"},
      {1, "PGDN"},   {1, "HOME"}, {1, "END"}, {1, "TAB"},  {2, "BS"},   {2, "DEL"},   {1, "INS"},
      {3, "SPACE"},  {2, "F1"},   {1, "F2"},  {1, "F3"},   {1, "F4"},   {1, "F5"},    {1, "F6"},
      {1, "F7"},     {1, "F8"},   {1, "F9"},  {1, "F10"},  {2, "j"},    {1, "J"},     {1, "n"},
      {1, "s"},      {1, "S"},    {1, "t"},   {1, "T"},    {1, "w"},    {1, "i"},     {1, "c"},
      {1, "C"},      {1, "+"},    {1, "-"},   {1, "="},    {1, "."},    {1, "x"},     {2, "digit"},
      {1, "any"}};
  int total = 0;
  for (const Weighted &k : kKeys)
    total += k.weight;
  int pick = Uniform(r, 1, total);
  for (const Weighted &k : kKeys) {
    pick -= k.weight;
    if (pick > 0)
      continue;
    if (std::strcmp(k.key, "digit") == 0)
      return "key " + std::string(1, static_cast<char>('0' + Uniform(r, 0, 9)));
    if (std::strcmp(k.key, "any") == 0) {
      // '#' would start a comment and '"' a quoted word: those two are typed.
      const char c = static_cast<char>(Uniform(r, 33, 126));
      if (c == '#')
        return "type \"#\"";
      if (c == '"')
        return "type \"\\\"\"";
      return "key " + std::string(1, c);
    }
    return std::string("key ") + k.key;
  }
  return "key ENTER";
}

// A short text for a form field or a file name: digits, signs and letters,
// never more than three digits, so that no count grows large.
std::string RandomText(Random &r) {
  static const char kChars[] = "0123456789.-+eExXcC*/()^ ";
  std::string text;
  int digits = 0;
  for (int n = Uniform(r, 1, 5); n > 0; --n) {
    char c = kChars[Uniform(r, 0, static_cast<int>(sizeof kChars) - 2)];
    if (c >= '0' && c <= '9' && ++digits > 3)
      continue;
    text += c;
  }
  return text;
}

Plan MakePlan(Random &r, int actions) {
  Plan plan;
  plan.mouse = !Chance(r, 0.2);
  plan.prm = Chance(r, 0.4);
  if (plan.prm)
    plan.programOptions.push_back("-fRUN.PRM");
  if (Chance(r, 0.3))
    plan.programOptions.push_back("-2");
  if (Chance(r, 0.3))
    plan.programOptions.push_back("-t");
  if (Chance(r, 0.1))
    plan.programOptions.push_back(Chance(r, 0.5) ? "-v0" : "-v1");
  std::ostringstream s;
  s << "key SPACE\n";
  for (int i = 0; i < actions; ++i) {
    const int kind = Uniform(r, 1, 100);
    if (kind <= 72) {
      if (Chance(r, 0.15))
        s << "now ";
      s << RandomKey(r) << "\n";
    } else if (kind <= 76) {
      s << "type \"" << RandomText(r) << "\"\n";
    } else if (kind <= 90) {
      s << "mouse " << Uniform(r, 0, 639) << " " << Uniform(r, 0, 479) << "\n";
    } else if (kind <= 92) {
      s << "wheel " << (Chance(r, 0.5) ? "up " : "down ") << Uniform(r, 1, 3) << "\n";
    } else {
      const char *button = Chance(r, 0.6) ? "left" : "right";
      const int how = Uniform(r, 1, 3);
      s << (how == 1 ? "click " : how == 2 ? "down " : "up ") << button << "\n";
    }
  }
  // Where the walk ended, for whoever looks at a reproducer.
  s << "snap end.txt\n";
  plan.script = s.str();
  plan.actions = actions + 1;
  return plan;
}

struct Outcome {
  bool bad = false;
  std::string reason;
  int status = 0;
};

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReplayArgs(const Options &o, const Plan &plan) {
  std::ostringstream timeout;
  timeout << o.timeout;
  std::vector<std::string> args = {o.replay, "--timeout", timeout.str(), "--sound-log",
                                   "sound.log"};
  if (!plan.mouse)
    args.push_back("--no-mouse");
  args.push_back("script.txt");
  if (!plan.programOptions.empty()) {
    args.push_back("--");
    args.insert(args.end(), plan.programOptions.begin(), plan.programOptions.end());
  }
  return args;
}

pid_t Start(const fs::path &dir, const std::vector<std::string> &args) {
  const pid_t pid = fork();
  if (pid != 0)
    return pid;
  if (chdir(dir.c_str()) != 0)
    _exit(126);
  const int out = open("stdout.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("stderr.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = open("/dev/null", O_RDONLY);
  if (out < 0 || err < 0 || in < 0)
    _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

Outcome Judge(int raw, bool killed, const fs::path &dir) {
  Outcome o;
  const std::string err = ReadFile(dir / "stderr.log");
  static const char *const kSanitizers[] = {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer",
                                            "UndefinedBehaviorSanitizer", "runtime error:"};
  if (killed) {
    o.bad = true;
    o.reason = "hung past the replay's own timeout";
    return o;
  }
  // A loop that checks the keyboard on and on without waiting is a screen
  // that no longer reads the user (the replay takes its check as a wait and
  // goes on, so the run would end normally).
  if (err.find("without a wait") != std::string::npos) {
    o.bad = true;
    o.reason = "spins without waiting for the user";
  }
  for (const char *name : kSanitizers)
    if (err.find(name) != std::string::npos) {
      o.bad = true;
      o.reason = std::string("sanitizer report (") + name + ")";
    }
  if (WIFSIGNALED(raw)) {
    o.bad = true;
    o.reason = "killed by signal " + std::to_string(WTERMSIG(raw));
    o.status = -WTERMSIG(raw);
    return o;
  }
  o.status = WEXITSTATUS(raw);
  if (o.status == 124) {
    o.bad = true;
    o.reason = "timeout";
  } else if (!o.bad && o.status != 0 && o.status != 3) {
    o.bad = true;
    o.reason = "exit code " + std::to_string(o.status);
  }
  return o;
}

std::string CommandLine(const std::vector<std::string> &args) {
  std::string line;
  for (const std::string &a : args)
    line += (line.empty() ? "" : " ") + ("'" + a + "'");
  return line + "\n";
}

bool ParseOptions(int argc, char **argv, Options &o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "monkey: %s needs a value\n", arg.c_str());
      return false;
    }
    const char *value = argv[++i];
    if (arg == "--runs")
      o.runs = std::atol(value);
    else if (arg == "--seed")
      o.seed = std::strtoull(value, nullptr, 10);
    else if (arg == "--actions")
      o.actions = std::atoi(value);
    else if (arg == "--jobs")
      o.jobs = std::max(1, std::atoi(value));
    else if (arg == "--timeout")
      o.timeout = std::atof(value);
    else if (arg == "--out")
      o.out = value;
    else if (arg == "--replay")
      o.replay = value;
    else if (arg == "--keep")
      o.keep = std::atoi(value) != 0;
    else {
      std::fprintf(stderr, "usage: monkey [--runs N] [--seed S] [--actions A] [--jobs J] "
                           "[--timeout SECONDS] [--out DIR] [--replay PATH] [--keep 1]\n");
      return false;
    }
  }
  return o.runs > 0 && o.actions > 0 && o.timeout > 0;
}

struct Running {
  pid_t pid;
  long index;
  fs::path dir;
  std::vector<std::string> args;
  int actions;
  std::chrono::steady_clock::time_point started;
};

} // namespace

int main(int argc, char **argv) {
  Options o;
  if (!ParseOptions(argc, argv, o))
    return 2;
  std::string pattern = (fs::temp_directory_path() / "quirnel-monkey-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("monkey: scratch directory");
    return 2;
  }
  const fs::path scratch = pattern;
  const auto hardLimit = std::chrono::duration<double>(o.timeout + 30);

  long next = 0, bad = 0;
  long long actions = 0, actionsUsedUp = 0;
  std::map<int, long> statuses;
  std::vector<Running> running;
  while (next < o.runs || !running.empty()) {
    while (next < o.runs && static_cast<int>(running.size()) < o.jobs) {
      // Every run has a seed of its own, so that one run can be made again.
      Random r(o.seed * 1000003u + static_cast<uint64_t>(next));
      const fs::path dir = scratch / ("run-" + std::to_string(next));
      fs::create_directories(dir);
      const Plan plan = MakePlan(r, o.actions);
      if (plan.prm)
        WriteSmallPrm(r, dir / "RUN.PRM");
      std::ofstream(dir / "script.txt") << plan.script;
      const auto args = ReplayArgs(o, plan);
      running.push_back(
          {Start(dir, args), next, dir, args, plan.actions, std::chrono::steady_clock::now()});
      actions += plan.actions;
      ++next;
    }
    bool reaped = false;
    for (auto it = running.begin(); it != running.end();) {
      int raw = 0;
      bool killed = false;
      pid_t done = waitpid(it->pid, &raw, WNOHANG);
      if (done == 0 && std::chrono::steady_clock::now() - it->started > hardLimit) {
        kill(it->pid, SIGKILL);
        waitpid(it->pid, &raw, 0);
        killed = true;
        done = it->pid;
      }
      if (done != it->pid) {
        ++it;
        continue;
      }
      reaped = true;
      const Outcome outcome = Judge(raw, killed, it->dir);
      ++statuses[outcome.status];
      if (outcome.status == 3)
        actionsUsedUp += it->actions;
      if (outcome.bad || o.keep) {
        const char *kind = outcome.bad ? "bad-" : "run-";
        const fs::path keep =
            fs::path(o.out) / (kind + std::to_string(o.seed) + "-" + std::to_string(it->index));
        fs::create_directories(keep.parent_path());
        fs::remove_all(keep);
        fs::copy(it->dir, keep, fs::copy_options::recursive);
        std::ofstream(keep / "command.txt") << CommandLine(it->args);
        std::ofstream(keep / "reason.txt") << (outcome.bad ? outcome.reason : "fine") << "\n";
        if (outcome.bad)
          std::fprintf(stderr, "monkey: run %ld (seed %llu): %s; reproducer in %s\n", it->index,
                       static_cast<unsigned long long>(o.seed), outcome.reason.c_str(),
                       keep.c_str());
      }
      bad += outcome.bad;
      std::error_code ec;
      fs::remove_all(it->dir, ec);
      it = running.erase(it);
    }
    if (!reaped)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);

  std::printf("monkey: %ld runs, seed %llu, %lld actions (%lld in runs that used up their "
              "script), %ld bad; exit statuses:",
              o.runs, static_cast<unsigned long long>(o.seed), actions, actionsUsedUp, bad);
  for (const auto &[status, count] : statuses)
    std::printf(" %d x%ld", status, count);
  std::printf("\n");
  return bad == 0 ? 0 : 1;
}
