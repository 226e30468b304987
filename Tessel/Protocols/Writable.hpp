#pragma once

#include <string>

#include "Platform/FilePath.hpp"

namespace tessel {

// A document that writes itself to a path.
class Writable {
 public:
  virtual ~Writable() = default;

  // Writes the document to the path. With `override` set, whatever exists at the path is deleted
  // first; otherwise the content is written over it. Each document states its own errors.
  virtual void write(const platform::FilePath& path, bool override) = 0;

  // The same with the path given as text; the document's errors propagate unchanged.
  void writePathString(const std::string& path, bool override) { write(platform::FilePath(path), override); }

 protected:
  Writable() = default;
  Writable(const Writable&) = default;
  Writable& operator=(const Writable&) = default;
  Writable(Writable&&) = default;
  Writable& operator=(Writable&&) = default;
};

}  // namespace tessel
