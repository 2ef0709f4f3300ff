/*
 * Checks how a document is fetched by name through the installed loader and parsed into a node.
 * The required flag of the descriptor decides the outcome for a missing or unparsable file: an
 * exception if set, a node without content if not.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.h"
#include "vlib/vdl_document.h"
#include "vlib/vdl_writer.h"

namespace {

TEST(VdlDocument, LoadsAndParsesTheNamedFile) {
  vlib_test::memory_files_t files;
  vdl::writer_t w;
  w.put_string("id");
  w.put_int(12);
  files.put("btSample", w.close());
  const vdl::node_t root = vdl::load_document({"btSample", 0, true});
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root["id"].value().get_int(), 12);
}

TEST(VdlDocument, MissingOrBrokenRequiredDocumentThrowsAndTheErrorLineIsLogged) {
  vlib_test::memory_files_t files;
  // 0x09 opens an object and 0x17 begins a key whose length byte is absent, so this file is found
  // but cannot be parsed.
  files.put("broken", {0x09, 0x17});
  vlib_test::log_capture_t log;

  const vdl::document_descriptor_t missing{"btConfig", 0, true};
  try {
    vdl::load_document(missing);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "can't load. btConfig");
    vdl::log_deserialize_error(missing, e);
  }
  // The name appears twice because the exception text and the descriptor each supply it.
  EXPECT_EQ(log.text(), "vlib\\vdlDeserialize(81): error: deserialize. can't load. btConfig \"btConfig\"\r\n");

  try {
    vdl::load_document({"broken", 0, true});
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "can't deserialize. broken");
  }

  // Not required: an empty node instead, nothing thrown.
  EXPECT_TRUE(vdl::load_document({"btConfig", 0, false}).value().empty());
  EXPECT_FALSE(vdl::load_document({"broken", 0, false}).is_object());
}

TEST(VdlDocument, WithoutALoaderEveryFileIsMissing) {
  vdl::set_data_file_loader(nullptr);
  EXPECT_THROW(vdl::load_document({"anything", 0, true}), std::runtime_error);
}

}  // namespace
