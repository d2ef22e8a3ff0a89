// The data generator's registry: each part of the data set registers one
// generator, and the driver runs them all into the program folder.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace datagen {

class Context;
using GeneratorFn = void (*)(Context&);

class Context {
 public:
  explicit Context(std::string outDir) : outDir_(std::move(outDir)) {}
  const std::string& OutDir() const { return outDir_; }
  // Writes a file below the program folder (relative name with '/' or '\'),
  // making folders as needed; unchanged files are left alone so that their
  // times stay. Throws std::runtime_error when it cannot be written.
  void WriteFile(const std::string& relativeName, const std::string& bytes);
  const std::vector<std::string>& Written() const { return written_; }
  // Runs the named generator unless it has run into this folder already: a
  // generator runs another first when it needs that one's files, whatever
  // order the generators were registered in.
  void Run(const char* name, GeneratorFn fn);

 private:
  std::string outDir_;
  std::vector<std::string> written_;
  std::set<std::string> names_;
  std::set<std::string> ran_;
};

struct Registration {
  Registration(const char* name, GeneratorFn fn);
};

struct Entry {
  const char* name;
  GeneratorFn fn;
};
std::vector<Entry>& Generators();

}  // namespace datagen

// Defines and registers a generator: DATAGEN_GENERATOR(Cursor) { ctx.WriteFile(...); }
#define DATAGEN_GENERATOR(name)                                          \
  static void Generate_##name(::datagen::Context& ctx);                  \
  static ::datagen::Registration registration_##name(#name, Generate_##name); \
  static void Generate_##name(::datagen::Context& ctx)
