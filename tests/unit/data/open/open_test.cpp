#include "runtime/data/open.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/data/datasource.h"

#include "runtime/data/store/columnardataset.h"
#include "tests/unit/data/open/datafolder.h"
#include "tests/unit/data/support/storedcells.h"

namespace runtime::data {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Open : public testing::Test {
 protected:
  OpenedDataset Read(const std::string& path) {
    fOptions.path = path;
    return OpenDataset(fOptions);
  }
  std::string ErrorOf(const std::string& path) {
    try {
      Read(path);
    } catch (const DataError& error) {
      return error.what();
    }
    return "";
  }
  static const StoredColumn& Column(const OpenedDataset& opened, int variable) {
    return dynamic_cast<const ColumnarDataset&>(*opened.dataset).column(variable);
  }
  static double Number(const OpenedDataset& opened, int variable, std::size_t row) {
    return test::Numbers(Column(opened, variable)).at(row);
  }
  static std::vector<double> Weights(const OpenedDataset& opened) {
    std::vector<double> weights;
    const std::unique_ptr<CaseCursor> cursor = opened.dataset->NewCursor();
    while (cursor->Next()) weights.push_back(cursor->Weights()[cursor->row - cursor->chunkBegin]);
    return weights;
  }
  static std::string Text(const OpenedDataset& opened, int variable, std::size_t row) {
    return test::Texts(Column(opened, variable)).at(row);
  }

  DataFolder fFolder;
  OpenOptions fOptions;
};

TEST_F(Open, infersWhatNoDictionarySays) {
  const OpenedDataset opened = Read(fFolder.Write(
      "survey.csv", "id,age,income,born,name,code,empty\n1,30,10.25,1990-01-31,Ann,007,\n2,,-5.5,,Bob,1,\n"));
  EXPECT_TRUE(opened.notes.empty());
  MAVO_DataSource source(opened.dataset);
  EXPECT_EQ(source.NumberOfCases(), 2);
  ASSERT_EQ(source.ColumnCount(), 7U);
  FormatType type{};
  int width = 0;
  int decimals = 0;
  source.GetVariable(2).GetFormatEx(type, width, decimals);
  EXPECT_EQ(type, kFormatF);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(decimals, 2);
  source.GetVariable(3).GetFormatEx(type, width, decimals);
  EXPECT_EQ(type, kFormatSDate);
  EXPECT_EQ(source.GetVariable(4).GetType(), 3);
  EXPECT_EQ(source.GetVariable(5).GetType(), 3) << "007 is not 7";
  EXPECT_EQ(source.GetVariable(6).GetType(), 1) << "nothing says that these are numbers";
  EXPECT_EQ(source.GetVariable(0).GetMeasurementLevel(), MAVO_Variable_Enumerations::kLevelNominal);
  EXPECT_EQ(source.GetVariable(2).GetMeasurementLevel(), MAVO_Variable_Enumerations::kLevelScale);
  EXPECT_EQ(std::string(source.GetFileSpec()), fFolder.path() + "\\survey.csv");
  EXPECT_TRUE(std::isnan(Number(opened, 1, 1)));
}

TEST_F(Open, readsTheSchemaBesideTheData) {
  fFolder.Write("survey.schema.json",
                R"({"fields":[{"name":"sex","type":"integer","missingValues":["-9",""]},{"name":"id","type":"string"}],
                    "codebook":{"weight":"sex"}})");
  const OpenedDataset opened = Read(fFolder.Write("survey.csv", "id,sex\n7,1\n8,-9\n9,2\n"));
  EXPECT_TRUE(opened.notes.empty());
  EXPECT_EQ(opened.dataset->dictionary().variables[0]->width, 1) << "fields and columns meet by name";
  EXPECT_EQ(opened.dataset->dictionary().variables[1]->width, 0);
  EXPECT_EQ(Number(opened, 1, 1), -9);
  EXPECT_EQ(opened.dataset->dictionary().weight, 1);
  EXPECT_EQ(Weights(opened), (std::vector<double>{1, 0, 2}));
}

TEST_F(Open, aUserMissingWeightCountsNothing) {
  fFolder.Write("w.schema.json",
                R"({"fields":[{"name":"w","type":"number","missingValues":["99",""]}],"codebook":{"weight":"w"}})");
  const OpenedDataset opened = Read(fFolder.Write("w.csv", "w\n99\n0.5\n\n-1\n"));
  EXPECT_EQ(Weights(opened), (std::vector<double>{0, 0.5, 0, 0}));
}

TEST_F(Open, takesADataPackageThatListsTheFileBeforeASchema) {
  fFolder.Write("datapackage.json",
                R"({"resources":[{"name":"r","path":"a.csv","schema":{"fields":[{"name":"x","type":"string"}]}}]})");
  fFolder.Write("a.schema.json", R"({"fields":[{"name":"x","type":"integer"}]})");
  fFolder.Write("b.schema.json", R"({"fields":[{"name":"x","type":"integer"}]})");
  EXPECT_EQ(Read(fFolder.Write("a.csv", "x\n1\n")).dataset->dictionary().variables[0]->width, 1);
  EXPECT_EQ(Read(fFolder.Write("b.csv", "x\n1\n")).dataset->dictionary().variables[0]->width, 0);
}

TEST_F(Open, takesTheDictionaryThatIsNamedBeforeAnyOther) {
  fFolder.Write("a.schema.json", R"({"fields":[{"name":"x","type":"integer"}]})");
  fOptions.dictionary = fFolder.Write("other.json", R"({"fields":[{"name":"x","type":"string"}]})");
  EXPECT_EQ(Read(fFolder.Write("a.csv", "x\n1\n")).dataset->dictionary().variables[0]->width, 1);
}

TEST_F(Open, readsThePackageAndItsFiles) {
  fFolder.Write("one.csv", "x,y\n1,a\n2,b\n");
  fFolder.Write("two.csv", "x,y\n3,c\n4O,d\n");
  const std::string package = fFolder.Write(
      "datapackage.json",
      R"({"resources":[{"name":"r","path":["one.csv","two.csv"],"schema":{"fields":[{"name":"x","type":"integer"},{"name":"y","type":"string"}]}}]})");
  const OpenedDataset opened = Read(package);
  EXPECT_EQ(opened.dataset->caseCount(), 4);
  EXPECT_EQ(Number(opened, 0, 2), 3);
  ASSERT_EQ(opened.notes.size(), 1U);
  EXPECT_THAT(opened.notes[0].text, AllOf(HasSubstr("two.csv:3: column \"x\", row 4: \"4O\"")));
}

TEST_F(Open, wantsTheSameHeaderInAllFilesOfAResource) {
  fFolder.Write("one.csv", "x,y\n1,a\n");
  fFolder.Write("two.csv", "y,x\n1,a\n");
  const std::string package =
      fFolder.Write("datapackage.json", R"({"resources":[{"name":"r","path":["one.csv","two.csv"]}]})");
  EXPECT_THAT(ErrorOf(package), HasSubstr("its columns are not those of"));
}

TEST_F(Open, tellsFieldsAndColumnsThatStayAlone) {
  const std::string path = fFolder.Write("a.csv", "x,z\n1,2\n");
  fFolder.Write("a.schema.json", R"({"fields":[{"name":"x","type":"integer"},{"name":"y","type":"integer"}]})");
  const OpenedDataset opened = Read(path);
  EXPECT_EQ(opened.dataset->dictionary().variables.size(), 2U);
  ASSERT_EQ(opened.notes.size(), 2U);
  EXPECT_THAT(opened.notes[0].text, HasSubstr("field \"y\" has no column"));
  EXPECT_THAT(opened.notes[1].text, HasSubstr("\"z\" of the data has no field"));
  fOptions.strict = true;
  EXPECT_THAT(ErrorOf(path), HasSubstr("field \"y\" has no column"));
}

TEST_F(Open, usesTheSchemasMissingValuesForColumnsWithoutAField) {
  const std::string path = fFolder.Write("a.csv", "x,z\n1,2\n1,NA\n");
  fFolder.Write("a.schema.json", R"({"missingValues":["NA"],"fields":[{"name":"x","type":"integer"}]})");
  EXPECT_EQ(Read(path).dataset->dictionary().variables[1]->width, 0);
}

TEST_F(Open, reportsCellsThatDoNotReadAndRefusesThemWhenStrict) {
  const std::string path = fFolder.Write("survey.csv", "age\n30\n4O\n");
  fFolder.Write("survey.schema.json", R"({"fields":[{"name":"age","type":"integer"}]})");
  const OpenedDataset opened = Read(path);
  ASSERT_EQ(opened.notes.size(), 1U);
  EXPECT_EQ(opened.notes[0].text,
            path + ":3: column \"age\", row 2: \"4O\" does not read as an integer; the cell is system-missing");
  EXPECT_FALSE(opened.notes[0].isError);
  fOptions.strict = true;
  EXPECT_EQ(ErrorOf(path), path + ":3: column \"age\", row 2: \"4O\" does not read as an integer");
}

TEST_F(Open, followsTheDialectOfTheDictionary) {
  fFolder.Write("a.csv", "\xFC;1,5\n\xE4;2,5\n");
  const std::string package = fFolder.Write(
      "datapackage.json",
      R"({"resources":[{"name":"r","path":"a.csv","encoding":"iso-8859-1","dialect":{"delimiter":";","header":false},
          "schema":{"fields":[{"name":"t","type":"string"},{"name":"n","type":"number","decimalChar":","}]}}]})");
  const OpenedDataset opened = Read(package);
  EXPECT_EQ(Text(opened, 0, 0), "\xC3\xBC");
  EXPECT_EQ(Number(opened, 1, 1), 2.5);
  EXPECT_EQ(opened.dataset->dictionary().variables[1]->name, "n");
}

TEST_F(Open, overridesTheWeight) {
  const std::string path = fFolder.Write("a.csv", "x,name\n1,a\n2,b\n");
  fOptions.weight = "X";
  EXPECT_EQ(Weights(Read(path)), (std::vector<double>{1, 2}));
  fOptions.weight = "";
  EXPECT_EQ(Read(path).dataset->dictionary().weight, -1);
  fOptions.weight = "nobody";
  EXPECT_THAT(ErrorOf(path), HasSubstr("\"nobody\""));
  fOptions.weight = "name";
  EXPECT_THAT(ErrorOf(path), HasSubstr("string"));
}

TEST_F(Open, readsAHeaderWithoutCases) {
  const OpenedDataset opened = Read(fFolder.Write("a.csv", "x,y\n"));
  EXPECT_EQ(opened.dataset->caseCount(), 0);
  EXPECT_FALSE(opened.dataset->NewCursor()->Next());
}

TEST_F(Open, givesEveryHeaderANameOfItsOwn) {
  const OpenedDataset opened = Read(fFolder.Write("a.csv", "x,,X,2nd\n1,2,3,4\n"));
  const Dictionary& dictionary = opened.dataset->dictionary();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(dictionary.FindVariable(dictionary.variables[static_cast<std::size_t>(i)]->name), i);
}

TEST_F(Open, namesWhatCannotBeRead) {
  EXPECT_THAT(ErrorOf(fFolder.path() + "/none.csv"), HasSubstr("none.csv: there is no such file"));
  EXPECT_THAT(ErrorOf(fFolder.path()), HasSubstr("this is a directory"));
  EXPECT_THAT(ErrorOf(fFolder.Write("empty.csv", "")), HasSubstr("the file is empty"));
  EXPECT_THAT(ErrorOf("engine://host/table"), HasSubstr("databases are reached through ODBC"));
  EXPECT_THAT(ErrorOf("engine://user:secret@host/table"), Not(HasSubstr("secret")));
  fOptions.resource = "r";
  EXPECT_THAT(ErrorOf(fFolder.Write("a.csv", "x\n1\n")), HasSubstr("resource \"r\""));
  fOptions.resource.reset();
  fOptions.dictionary = fFolder.Write("a.xml", "<codeBook/>");
  EXPECT_THAT(ErrorOf(fFolder.path() + "/a.csv"), HasSubstr("a.xml"));
}

TEST_F(Open, handsOutTheSameCasesWhateverTheChunks) {
  std::string text = "x,s\n";
  for (int i = 0; i < 1'000; ++i) text += std::to_string(i % 7 * 100) + ",t" + std::to_string(i % 11) + "\n";
  const std::string path = fFolder.Write("a.csv", text);
  for (const std::int64_t chunkRows : {0, 1, 7, 999}) {
    fOptions.chunkRows = chunkRows;
    const OpenedDataset opened = Read(path);
    const auto cursor = opened.dataset->NewCursor();
    std::int64_t row = 0;
    for (; cursor->Next(); ++row) {
      ASSERT_LE(cursor->chunkEnd - cursor->chunkBegin, chunkRows > 0 ? chunkRows : 1'000);
      const ColumnView numbers = cursor->Column(0);
      ASSERT_EQ(numbers.storage, ColumnStorage::Int16);
      const auto at = static_cast<std::size_t>(row - cursor->chunkBegin);
      ASSERT_EQ(static_cast<const std::int16_t*>(numbers.cells)[at], row % 7 * 100);
      const ColumnView texts = cursor->Column(1);
      ASSERT_EQ(texts.strings->Text(static_cast<const std::uint32_t*>(texts.cells)[at]),
                "t" + std::to_string(row % 11));
    }
    EXPECT_EQ(row, 1'000);
  }
}

TEST_F(Open, readsJsonLines) {
#ifndef CODEBOOK_HAVE_DUCKDB
  GTEST_SKIP() << "built without JSON lines";
#endif
  const std::string path = fFolder.Write("a.jsonl",
                                         "{\"x\":1,\"s\":\"a\",\"d\":\"02.01.1970\",\"n\":1.5}\n"
                                         "{\"x\":null,\"s\":\"b\",\"d\":\"x\",\"n\":2.25}\n");
  fFolder.Write("a.schema.json",
                R"({"fields":[{"name":"x","type":"integer"},{"name":"s","type":"string"},
                    {"name":"d","type":"date","format":"%d.%m.%Y"},{"name":"n","type":"number"}]})");
  const OpenedDataset opened = Read(path);
  EXPECT_EQ(Number(opened, 0, 0), 1);
  EXPECT_TRUE(std::isnan(Number(opened, 0, 1)));
  EXPECT_EQ(Text(opened, 1, 1), "b");
  EXPECT_EQ(Number(opened, 2, 0), 86'400);
  EXPECT_EQ(opened.dataset->dictionary().variables[3]->print.decimals, 2);
  ASSERT_EQ(opened.notes.size(), 1U);
  EXPECT_THAT(opened.notes[0].text, HasSubstr("column \"d\", row 2: \"x\" does not read as a date"));
}

}  // namespace
}  // namespace runtime::data
