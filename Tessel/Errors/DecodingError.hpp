#pragma once

#include <string>

#include "Platform/Error.hpp"

namespace tessel {

// A project-file entry that cannot be read as its kind: a required key is missing, a value has the
// wrong type, or a value breaks the format's rules. The text names the object and the key, so the
// user can find the place in the file.
class DecodingError : public platform::Error {
 public:
  enum class Case { keyNotFound, typeMismatch, dataCorrupted };

  static DecodingError keyNotFound(std::string object, std::string key);
  static DecodingError typeMismatch(std::string object, std::string key, std::string expected, std::string found);
  static DecodingError dataCorrupted(std::string object, std::string key, std::string detail);

  Case kind() const { return kind_; }
  // The object as "<identifier> (<isa>)", or empty when not known.
  const std::string& object() const { return object_; }
  const std::string& key() const { return key_; }
  const std::string& detail() const { return detail_; }

  std::string domain() const override { return "Tessel.DecodingError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override;
  std::string localizedDescription() const override { return description(); }

 private:
  DecodingError(Case kind, std::string object, std::string key, std::string detail)
      : kind_(kind), object_(std::move(object)), key_(std::move(key)), detail_(std::move(detail)) {}

  Case kind_;
  std::string object_;
  std::string key_;
  std::string detail_;
};

}  // namespace tessel
