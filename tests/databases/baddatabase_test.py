"""Databases that are gone, refuse, or hold what nobody expects: what is wrong, where, and what to do; never half a report."""

import json
import os
import sqlite3
import subprocess
import sys
import threading
import time
import unittest

import loading
from postgres import COORDINATOR, DATABASE, DRIVER, GUARDED, OWNER, PASSWORD, READER, PostgresServers, programs, require_driver
from serverprocess import free_port, skipped_where_missing

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "program"))

from program import PROGRAM, SECONDS_A_RUN, ProgramTest, Result  # noqa: E402

COUNTS = "CODEBOOK /VARINFO LABEL /STATISTICS COUNT."
DATABASE_FAULT = 3
OWN = "odbc:DSN=own"
MANY_COLUMNS = 1600  # the most that PostgreSQL has
HOSTILE_NAMES = ['a "quoted" name', "semi;colon", "{fn now()}", "100%s", "it's", "question?", "$1", "--comment", "/*", "back\\slash", "a.b", "SELECT",
                 "häß", "{d '2024-01-01'}", ":name", "@p1", "#x", "[b]"]


class DatabaseTest(ProgramTest):
    """Whatever a test runs, the password is nowhere in what it says."""

    servers = None

    @classmethod
    def setUpClass(cls):
        if DatabaseTest.servers is None:
            DatabaseTest.servers = PostgresServers(is_small=True)
            DatabaseTest.servers.__enter__()
            unittest.addModuleCleanup(DatabaseTest.servers.__exit__)
            DatabaseTest.servers.coordinator.run("CREATE TABLE survey (sex int, town text); INSERT INTO survey VALUES (1, 'Bonn'), (2, 'Ulm'), (1, NULL);")

    @property
    def server(self):
        return self.servers.coordinator

    def ask(self, *arguments, command=COUNTS, **environment):
        result = self.run_program(*arguments, "-c", command, "-F", "json", **{**self.servers.environment(), **environment})
        self.assertNotIn(PASSWORD.encode(), result.out + result.err)
        return result

    def assert_fault(self, result, *words):
        self.assert_refused(result, DATABASE_FAULT, "codebook: error: ", *words)

    def report(self, *arguments, **more):
        result = self.ask(*arguments, **more)
        self.assert_done(result)
        return json.loads(result.out)["procedures"][0]["tables"]

    def data_source(self, **keys):
        """Where a data source `own` stands that is the server's but for these keys: the variable of the environment."""
        settings = {"Driver": DRIVER, "Servername": "127.0.0.1", "Port": self.server.port, "Database": DATABASE, "Username": READER,
                    "SSLmode": "disable", **keys}
        self.write("odbc.ini", "[own]\n" + "".join(f"{key} = {value}\n" for key, value in settings.items() if value is not None))
        return {"ODBCINI": self.path("odbc.ini")}


def counts_of(table):
    found = {}
    for group in table["dimensions"][0]["items"]:
        for item in group.get("items", []):
            for cell in item.get("cells", []):
                if cell["column"] == "Count":
                    found[item["category"]["text"]] = cell["number"]
    return found


class Refused(DatabaseTest):
    def test_serverThatIsNotThere(self):
        self.assert_fault(self.ask(OWN, **self.data_source(Port=free_port())), OWN, "127.0.0.1")

    def test_hostThatDoesNotExist(self):
        self.assert_fault(self.ask(OWN, **self.data_source(Servername="no-such-host.invalid")), OWN, "no-such-host.invalid")

    def test_databaseThatDoesNotExist(self):
        self.assert_fault(self.ask(OWN, **self.data_source(Database="no_such_database")), OWN, "no_such_database")

    def test_wrongPassword(self):
        for wrong in ("wrong", "wr{o}ng;"):
            environment = {"CODEBOOK_ODBC_USER": GUARDED, "CODEBOOK_ODBC_PASSWORD": wrong}
            result = self.ask(OWN, **self.data_source(Username=None), **environment)
            self.assert_fault(result, OWN, "password")
            self.assertNotIn(wrong, result.messages())

    def test_noPassword(self):
        self.assert_fault(self.ask(OWN, **self.data_source(Username=GUARDED)), OWN, "password", "CODEBOOK_ODBC_PASSWORD")

    def test_rightPasswordFromTheEnvironment(self):
        tables = self.report(OWN, **self.data_source(Username=None), CODEBOOK_ODBC_USER=GUARDED, CODEBOOK_ODBC_PASSWORD=PASSWORD)
        self.assertEqual(counts_of(tables[0]), {"1": 2, "2": 1})

    def test_rightPasswordFromTheDataSource(self):
        tables = self.report(OWN, **self.data_source(Username=GUARDED, Password=PASSWORD))
        self.assertEqual(counts_of(tables[0]), {"1": 2, "2": 1})

    def test_passwordOnTheCommandLineIsRefusedAndNotRepeated(self):
        for key in ("PWD", "Password", "pwd", " Pwd "):
            result = self.ask(f"odbc:DSN={COORDINATOR};{key}=Sekret17")
            self.assert_fault(result, "CODEBOOK_ODBC_PASSWORD")
            self.assertNotIn("Sekret17", result.messages())

    def test_driverThatIsNotInstalled(self):
        self.assert_fault(self.ask("odbc:Driver={No Such Driver};Server=127.0.0.1"), "No Such Driver", DRIVER)

    def test_driverWhoseLibraryIsNotThere(self):
        self.assert_fault(self.ask(OWN, **self.data_source(Driver="/nowhere/libnone.so")), OWN, "/nowhere/libnone.so")

    def test_unknownDataSource(self):
        self.assert_fault(self.ask("odbc:DSN=no_such_source"), "no_such_source", COORDINATOR, "odbc.ini")

    def test_connectionStringsThatSayNothing(self):
        for address in ("odbc:", "odbc:;", "odbc:nonsense", "odbc:DSN=", "odbc:DSN={open"):
            self.assert_fault(self.ask(address), "odbc:")

    def test_otherSchemes(self):
        for address in ("postgresql://127.0.0.1/survey", "mysql://root:Sekret17@localhost/x", "jdbc:postgresql://x"):
            result = self.ask(address)
            self.assert_refused(result, DATABASE_FAULT, "odbc:")
            self.assertNotIn("Sekret17", result.messages())

    def test_tableThatDoesNotExist(self):
        for table in ("no_such_table", "no_such_schema.survey", 'survey"; DROP TABLE survey; --', "survey; DROP TABLE survey", "."):
            self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--table", table), f"odbc:DSN={COORDINATOR}", "survey")
        self.assertEqual(self.server.run("SELECT COUNT(*) FROM survey;"), "3\n")

    def test_tableThatMayNotBeRead(self):
        self.server.run("CREATE TABLE hidden (a int); REVOKE ALL ON hidden FROM codebook_reader;")
        self.addCleanup(self.server.run, "DROP TABLE hidden;")
        self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--table", "hidden"), "hidden", "permission")

    def test_columnThatMayNotBeRead(self):
        self.server.run("CREATE TABLE partly (a int, b int); INSERT INTO partly VALUES (1, 2); REVOKE ALL ON partly FROM codebook_reader; GRANT SELECT (a) ON partly TO codebook_reader;")
        self.addCleanup(self.server.run, "DROP TABLE partly;")
        self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--table", "partly"), "partly", "permission")
        self.report(f"odbc:DSN={COORDINATOR}", "--query", "SELECT a FROM partly")

    def test_schemaThatMayNotBeEntered(self):
        self.server.run("CREATE SCHEMA closed; CREATE TABLE closed.t (a int); REVOKE ALL ON SCHEMA closed FROM codebook_reader;")
        self.addCleanup(self.server.run, "DROP SCHEMA closed CASCADE;")
        self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--table", "closed.t"), "closed")

    def test_columnThatTheQueryDoesNotKnow(self):
        self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--query", "SELECT no_such_column FROM survey"), "no_such_column")

    def test_queriesThatDoMoreThanRead(self):
        for query in ("SELECT 1 AS a; DROP TABLE survey", "SELECT 1 AS a; SELECT 2 AS a", "DROP TABLE survey", "UPDATE survey SET sex = 9",
                      "DELETE FROM survey RETURNING sex", "WITH x AS (DELETE FROM survey RETURNING sex) SELECT sex FROM x",
                      "SELECT sex FROM survey) q; DROP TABLE survey; --", "SELECT sex FROM survey -- ;\n; DELETE FROM survey", "  ", "-- nothing",
                      "COPY survey TO STDOUT", "SELECT sex INTO other FROM survey", "SELECT 'open", "SELECT (1", "SELECT sex FROM survey FOR UPDATE",
                      "SELECT nextval('counter') AS a", "/* SELECT 1 */ DROP TABLE survey", "SELECT $$;$$; COMMIT; DROP TABLE survey"):
            if "counter" in query:
                self.server.run("CREATE SEQUENCE counter; GRANT USAGE ON SEQUENCE counter TO codebook_reader;")
                self.addCleanup(self.server.run, "DROP SEQUENCE counter;")
            with self.subTest(query=query):
                self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--query", query))
        self.assertEqual(self.server.run("SELECT SUM(sex) FROM survey;"), "4\n")

    def test_queryAsTheOwnerWritesNothingEither(self):
        for query in ("WITH x AS (DELETE FROM survey RETURNING sex) SELECT sex FROM x", "SELECT sex INTO other FROM survey"):
            self.assert_fault(self.ask(OWN, "--query", query, **self.data_source(Username=OWNER)))
        self.assertEqual(self.server.run("SELECT SUM(sex) FROM survey;"), "4\n")

    def test_tableAndQueryTogether(self):
        self.assert_refused(self.ask(f"odbc:DSN={COORDINATOR}", "--table", "survey", "--query", "SELECT 1 AS a"), 2, "--table", "--query")

    def test_queryOfAFile(self):
        self.write("data.csv", "a\n1\n")
        result = self.run_program("data.csv", "--query", "SELECT 1")
        self.assertIn(result.status, (2, 3), repr(result))
        self.assert_says(result, "--query")

    def test_twoColumnsOfOneName(self):
        result = self.ask(f"odbc:DSN={COORDINATOR}", "--query", "SELECT sex AS a, town AS a FROM survey")
        self.assert_fault(result, '"a"')

    def test_countsThatDoNotAgreeStopTheRun(self):
        self.server.run("CREATE VIEW flickering AS SELECT g % 5 AS a, g % 3 AS b FROM generate_series(1, 20000) g WHERE random() < 0.5;")
        self.addCleanup(self.server.run, "DROP VIEW flickering;")
        self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}", "--table", "flickering"), "flickering")

    def test_severalTablesAndNoneNamed(self):
        self.server.run("CREATE TABLE other (a int);")
        self.addCleanup(self.server.run, "DROP TABLE other;")
        self.assert_fault(self.ask(f"odbc:DSN={COORDINATOR}"), "--table", "other", "survey")


class Strange(DatabaseTest):
    """Nothing of this is a fault."""

    def make(self, definition, rows=""):
        self.server.run(f"CREATE TABLE strange ({definition}); {rows}")
        self.addCleanup(self.server.run, "DROP TABLE strange;")
        return f"odbc:DSN={COORDINATOR}", "--table", "strange"

    def test_namesThatLookLikeSomethingElse(self):
        columns = ", ".join(f"{loading.quoted(name)} int" for name in HOSTILE_NAMES)
        source = self.make(columns, f"INSERT INTO strange VALUES ({', '.join(map(str, range(len(HOSTILE_NAMES))))});")
        result = self.ask(*source, command="CODEBOOK /VARINFO LABEL /STATISTICS COUNT.")
        self.assert_status(result, 0)
        tables = json.loads(result.out)["procedures"][0]["tables"]
        self.assertEqual([list(counts_of(table)) for table in tables], [[str(i)] for i in range(len(HOSTILE_NAMES))])
        labels = [table["dimensions"][0]["items"][0]["items"][0]["cells"][0]["text"] for table in tables]
        for name, table, label in zip(HOSTILE_NAMES, tables, labels):
            self.assertIn(name, (table["title"]["text"], label))

    def test_valuesThatLookLikeSomethingElse(self):
        values = HOSTILE_NAMES + ["line\nend", "tab\there", "\x01\x1b[31m", "😀", "\u202e", "NULL", "\\N", " leading"]
        rows = "".join(f"INSERT INTO strange VALUES ({loading.literal(value)});" for value in values)
        tables = self.report(*self.make("t text", rows), command="CODEBOOK /VARINFO LABEL /STATISTICS COUNT /OPTIONS MAXCATS=100.")
        items = tables[0]["dimensions"][0]["items"]
        found = [item["category"]["value"] for group in items for item in group["items"] if "value" in item.get("category", {})]
        self.assertEqual(sorted(found), sorted(values))

    def test_tablesWithNamesThatLookLikeSomethingElse(self):
        for i, name in enumerate(HOSTILE_NAMES):
            self.server.run(f"CREATE TABLE {loading.quoted(name)} (a int); INSERT INTO {loading.quoted(name)} VALUES ({i});")
            self.addCleanup(self.server.run, f"DROP TABLE {loading.quoted(name)};")
            for given in (loading.quoted(name), f"public.{loading.quoted(name)}"):
                with self.subTest(given=given):
                    self.assertEqual(counts_of(self.report(f"odbc:DSN={COORDINATOR}", "--table", given)[0]), {str(i): 1})

    def test_longTextsComeWhole(self):
        lengths = (254, 255, 256, 257, 4095, 4096, 4097, 8190, 8191, 8192, 65535, 65536, 1 << 20)
        rows = "".join(f"INSERT INTO strange VALUES (repeat('é', {length}) || '{length}');" for length in lengths)
        tables = self.report(*self.make("t text", rows), command=COUNTS)
        items = tables[0]["dimensions"][0]["items"]
        found = {item["category"]["value"] for group in items for item in group["items"] if "value" in item.get("category", {})}
        self.assertEqual(found, {"é" * length + str(length) for length in lengths})

    def test_longTextsByTheirHundreds(self):
        source = self.make("t text, n int", "INSERT INTO strange SELECT repeat(md5(g::text), 300), g % 7 FROM generate_series(1, 2000) g;")
        tables = self.report(*source, command="CODEBOOK /VARINFO LABEL /STATISTICS COUNT /OPTIONS MAXCATS=2000.")
        self.assertEqual(len(counts_of(tables[0])), 2000)
        self.assertEqual(sum(counts_of(tables[1]).values()), 2000)

    def test_emptyTable(self):
        result = self.ask(*self.make("a int, b text"))
        self.assert_status(result, 1)
        self.assert_says(result, "error: Empty dataset.")
        self.assertEqual(json.loads(result.out)["procedures"][0]["tables"], [])

    def test_tableWithoutColumns(self):
        self.assert_fault(self.ask(*self.make("")), "strange", "column")

    def test_tableOfNothingButNull(self):
        tables = self.report(*self.make("a int, b text, c float8, d date", "INSERT INTO strange SELECT FROM generate_series(1, 5);"), command=COUNTS)
        self.assertEqual(len(tables), 4)

    def test_tableOfAsManyColumnsAsThereCanBe(self):
        columns = ", ".join(f"c{i} smallint" for i in range(MANY_COLUMNS))
        source = self.make(columns, f"INSERT INTO strange SELECT {', '.join(f'(g + {i}) % 5' for i in range(MANY_COLUMNS))} FROM generate_series(1, 20) g;")
        tables = self.report(*source)
        self.assertEqual(len(tables), MANY_COLUMNS)
        self.assertEqual([sum(counts_of(table).values()) for table in tables], [20] * MANY_COLUMNS)

    def test_everyTypeOfPostgres(self):
        source = self.make("a smallint, b bigint, c numeric(20,4), d numeric, e real, f float8, g boolean, h date, i time, j timestamp, k timestamptz, l char(5), "
                           "m varchar(10), n text, o bytea, p uuid, q json, r int[], s interval, t inet, u money, v xml, w bit(3), x point, y jsonb",
                           "INSERT INTO strange VALUES (1, 9007199254740993, 1.5000, 2.50, 0.1, 0.1, true, '2024-02-29', '12:30:00', '2024-02-29 12:30', "
                           "'2024-02-29 12:30+02', 'ab', 'cd', 'ef', '\\x00ff', '00000000-0000-0000-0000-000000000001', '{\"a\":1}', '{1,2}', '1 day', '127.0.0.1', "
                           "'1.00', '<a/>', '101', '(1,2)', '{\"b\": 2}'); INSERT INTO strange DEFAULT VALUES;")
        result = self.ask(*source)
        self.assert_status(result, 0)
        self.assertEqual(len(json.loads(result.out)["procedures"][0]["tables"]), 25)

    def test_numbersThatAreNone(self):
        tables = self.report(*self.make("x float8", "INSERT INTO strange VALUES ('NaN'), ('Infinity'), ('-Infinity'), (1.5), (NULL), (1.5);"), command="CODEBOOK x[N] /STATISTICS COUNT.")
        self.assertEqual(counts_of(tables[0]), {"1.5": 2, "System": 4})

    def test_wholeNumbersThatNoDoubleHoldsStayApart(self):
        rows = "INSERT INTO strange VALUES (9007199254740992), (9007199254740993), (9007199254740993), (-9223372036854775808);"
        tables = self.report(*self.make("a bigint", rows))
        self.assertEqual(counts_of(tables[0]), {"-9223372036854775808": 1, "9007199254740992": 1, "9007199254740993": 2})

    def test_decimalsThatNoDoubleHoldsAreRead(self):
        tables = self.report(*self.make("a numeric", "INSERT INTO strange VALUES (0.1), (1e-400), (123456789012345678901234567890.5), ('NaN');"),
                             command="CODEBOOK a[N] /STATISTICS COUNT.")
        self.assertEqual(sum(counts_of(tables[0]).values()), 4)

    def test_zeroOfBothSignsIsOneValue(self):
        source = self.make("x float8, y float8", "INSERT INTO strange VALUES (0, 1), ('-0', 2), (1, '-0'), (2, 0), ('-0', 3);")
        self.write("own.schema.json", """{"fields": [{"name": "x", "type": "integer"}, {"name": "y", "type": "integer"}],
            "codebook": {"multipleResponseSets": [{"name": "$s", "type": "category", "variables": ["x", "y"]}]}}""")
        tables = self.report(*source, "-d", "own.schema.json", command="CODEBOOK x[N] y[N] $s /STATISTICS COUNT.")
        self.assertEqual([{name.removeprefix("-"): count for name, count in counts_of(table).items()} for table in tables],
                         [{"0": 3, "1": 1, "2": 1}, {"0": 2, "1": 1, "2": 1, "3": 1}, {"0": 5, "1": 2, "2": 2, "3": 1}])

    def test_collationThatMergesLettersKeepsValuesApart(self):
        self.server.run("CREATE COLLATION merging (provider = icu, locale = 'und-u-ks-level1', deterministic = false);")
        self.addCleanup(self.server.run, "DROP COLLATION merging;")
        tables = self.report(*self.make("t text COLLATE merging", "INSERT INTO strange VALUES ('a'), ('A'), ('ä'), ('a'), (NULL);"))
        self.assertEqual(counts_of(tables[0]), {"A": 1, "a": 2, "ä": 1} | ({"": 1} if "" in counts_of(tables[0]) else {}))

    def test_blanksOfFixedTextsMeanNothing(self):
        tables = self.report(*self.make("c char(6), v varchar(6)", "INSERT INTO strange VALUES ('ab', 'ab  '), ('ab   ', 'ab'), (' b', ' b');"))
        self.assertEqual([counts_of(table) for table in tables], [{" b": 1, "ab": 2}] * 2)

    def test_commentsOfColumnsAreLabels(self):
        source = self.make("a int, b int", "INSERT INTO strange VALUES (1, 2); COMMENT ON COLUMN strange.a IS 'What was \"a\"?';")
        tables = self.report(*source)
        self.assertEqual([table["dimensions"][0]["items"][0]["items"][0]["cells"][0]["text"] for table in tables], ['What was "a"?', "<none>"])

    def test_connectionStringInTheAddress(self):
        source = self.make("a int", "INSERT INTO strange VALUES (3);")
        self.assertEqual(counts_of(self.report("odbc:" + self.server.connection_string(), *source[1:])[0]), {"3": 1})

    def test_viewsAndQueriesAreReadLikeTables(self):
        self.make("a int, b text", "INSERT INTO strange SELECT g % 7, 'x' || g % 3 FROM generate_series(1, 100) g;")
        self.server.run("CREATE VIEW seen AS SELECT * FROM strange; CREATE MATERIALIZED VIEW kept AS SELECT * FROM strange;")
        self.addCleanup(self.server.run, "DROP VIEW seen; DROP MATERIALIZED VIEW kept;")
        address = f"odbc:DSN={COORDINATOR}"
        reports = [self.report(address, "--table", "strange"), self.report(address, "--table", "seen"), self.report(address, "--table", "kept"),
                   self.report(address, "--query", "SELECT * FROM strange -- all of it\n;"),
                   self.report(address, "--query", "WITH q AS (SELECT b, a FROM strange) SELECT a, b FROM q")]
        for other in reports[1:]:
            self.assertEqual(other, reports[0])

    def test_whatOthersWriteMeanwhileIsNotSeen(self):
        source = self.make("a int, b int, c int, d int", "INSERT INTO strange SELECT g % 2, g % 3, g % 5, g % 7 FROM generate_series(1, 50000) g;")
        writing = threading.Event()
        writing.set()

        def write():
            while writing.is_set():
                self.server.run("INSERT INTO strange SELECT 1, 1, 1, 1 FROM generate_series(1, 100);")

        writer = threading.Thread(target=write)
        writer.start()
        try:
            for _ in range(3):
                tables = self.report(*source)
                self.assertEqual(len({sum(counts_of(table).values()) for table in tables}), 1)
        finally:
            writing.clear()
            writer.join()

    def test_commandLineOfTheProcessShowsNoPassword(self):
        self.server.run("CREATE VIEW slow AS SELECT 1 AS a FROM pg_sleep(3);")
        self.addCleanup(self.server.run, "DROP VIEW slow;")
        self.data_source(Username=None)
        run = subprocess.Popen([PROGRAM, OWN, "--table", "slow"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=self.folder,
                               env=self.environment(ODBCINI=self.path("odbc.ini"), CODEBOOK_ODBC_USER=GUARDED, CODEBOOK_ODBC_PASSWORD=PASSWORD))
        self.addCleanup(run.wait, SECONDS_A_RUN)
        self.addCleanup(run.kill)
        time.sleep(1)
        self.assertIsNone(run.poll())
        for process in run.pid, *children_of(run.pid):
            with open(f"/proc/{process}/cmdline", "rb") as file:
                self.assertNotIn(PASSWORD.encode(), file.read())


def children_of(pid):
    with open(f"/proc/{pid}/task/{pid}/children", encoding="utf-8") as file:
        return [int(word) for word in file.read().split()]


class Gone(ProgramTest):
    """Servers of each test's own, which end while the program reads."""

    ROWS = 60_000

    def run_and_kill(self, servers, victim, source, condition):
        """Runs the program and kills `victim` when a line that it says of its queries fulfils the condition."""
        run = subprocess.Popen([PROGRAM, *source, "-c", "CODEBOOK /STATISTICS COUNT QUARTILES.", "-F", "json", "--show-queries"], cwd=self.folder,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.environment(**servers.environment()))
        self.addCleanup(run.stdout.close)
        self.addCleanup(run.stderr.close)
        out = []
        reader = threading.Thread(target=lambda: out.append(run.stdout.read()))
        reader.start()
        err = b""
        killed = False
        for line in run.stderr:
            err += line
            if not killed and condition(line.decode()):
                victim.kill()
                killed = True
        run.wait(SECONDS_A_RUN)
        reader.join()
        self.assertTrue(killed, err)
        said = b"".join(line for line in err.splitlines(keepends=True) if not line.startswith(b"codebook: query: "))
        return Result(run.returncode, out[0], said)

    def load(self, kind):
        databases = loading.Databases([kind])
        databases.__enter__()
        self.addCleanup(databases.__exit__)
        rows = [["a", "b", "c", "d", "e", "x"]] + [[str(i % k) for k in (2, 3, 5, 7, 11)] + [repr(i / 7)] for i in range(self.ROWS)]
        databases.load([loading.Table("survey", rows, loading.exact_types(rows))])
        return databases

    def assert_stopped(self, result):
        self.assert_refused(result, DATABASE_FAULT, "codebook: error: ", f"odbc:DSN={COORDINATOR}")

    def test_serverGoneBeforeTheRun(self):
        databases = self.load(loading.POSTGRES)
        databases.server.coordinator.kill()
        result = self.run_program(*databases.source(loading.POSTGRES, "survey"), "-F", "json", **databases.environment())
        self.assert_stopped(result)

    def test_serverGoneWhileItCounts(self):
        for word in ("SELECT", "GROUP BY", "COUNT"):
            databases = self.load(loading.POSTGRES)
            result = self.run_and_kill(databases.server, databases.server.coordinator, databases.source(loading.POSTGRES, "survey"), lambda line: word in line.upper())
            self.assert_stopped(result)

    def test_workerGoneBeforeTheRun(self):
        databases = self.load(loading.SHARDS)
        databases.server.workers[1].kill()
        result = self.run_program(*databases.source(loading.SHARDS, "survey"), "-F", "json", **databases.environment())
        self.assert_stopped(result)

    def test_workerGoneWhileItCounts(self):
        for kind in (loading.SHARDS, loading.INHERITED):
            databases = self.load(kind)
            result = self.run_and_kill(databases.server, databases.server.workers[2], databases.source(kind, "survey"), lambda line: "GROUP BY" in line.upper())
            self.assert_stopped(result)

    def test_oneOfSeveralSourcesGoneWhileItCounts(self):
        databases = self.load(loading.WORKERS)
        result = self.run_and_kill(databases.server, databases.server.workers[2], databases.source(loading.WORKERS, "survey"), lambda line: "GROUP BY" in line.upper())
        self.assert_refused(result, DATABASE_FAULT, "codebook: error: ", "odbc:DSN=codebook_worker3")

    def test_serverGoneAfterThePassChangesNothing(self):
        databases = self.load(loading.POSTGRES)
        source = databases.source(loading.POSTGRES, "survey")
        result = self.run_program(*source, "-o", "report.json", **databases.environment())
        self.assert_done(result)
        before = self.read("report.json")
        databases.server.coordinator.kill()
        result = self.run_program(*source, "-o", "report.json", **databases.environment())
        self.assert_stopped(result)
        self.assertEqual(self.read("report.json"), before)
        self.assertEqual([name for name in os.listdir(self.folder)], ["report.json"])


class Files(ProgramTest):
    """SQLite, which has no server."""

    def refused(self, *arguments, words=()):
        self.assert_refused(self.run_program(*arguments, "-F", "json"), DATABASE_FAULT, "codebook: error: ", *words)

    def test_fileThatIsNotThereIsNotMade(self):
        self.refused("sqlite:nosuch.db", words=["nosuch.db"])
        self.assertEqual(os.listdir(self.folder), [])

    def test_fileThatIsNoDatabase(self):
        self.write("text.db", "a,b\n1,2\n" * 500)
        self.refused("sqlite:text.db", words=["text.db"])

    def test_damagedDatabase(self):
        with sqlite3.connect(self.path("damaged.db")) as database:
            database.execute("CREATE TABLE t (a INTEGER, b TEXT)")
            database.executemany("INSERT INTO t VALUES (?, ?)", ((i, "x" * 200) for i in range(5000)))
        database.close()
        whole = self.read("damaged.db")
        self.write("damaged.db", whole[:20000] + b"\xff" * 40000 + whole[60000:])
        self.refused("sqlite:damaged.db", words=["damaged.db"])
        self.write("short.db", whole[:len(whole) // 2])
        self.refused("sqlite:short.db", words=["short.db"])

    def test_emptyAddressAndFolder(self):
        self.refused("sqlite:")
        os.mkdir(self.path("folder"))
        self.refused("sqlite:folder", words=["folder"])

    def test_queriesThatDoMoreThanRead(self):
        with sqlite3.connect(self.path("data.db")) as database:
            database.execute("CREATE TABLE t (a INTEGER)")
            database.execute("INSERT INTO t VALUES (7)")
        database.close()
        before = self.read("data.db")
        for query in ("DELETE FROM t", "SELECT a FROM t; DELETE FROM t", "PRAGMA journal_mode = DELETE", "ATTACH 'other.db' AS o", "VACUUM INTO 'copy.db'"):
            with self.subTest(query=query):
                self.refused("sqlite:data.db", "--query", query)
        self.assertEqual(self.read("data.db"), before)
        self.assertEqual(os.listdir(self.folder), ["data.db"])

    def test_serversFileWhileAnotherWrites(self):
        writer = sqlite3.connect(self.path("busy.db"), isolation_level=None)
        self.addCleanup(writer.close)
        writer.execute("CREATE TABLE t (a INTEGER)")
        writer.execute("INSERT INTO t VALUES (1)")
        writer.execute("BEGIN EXCLUSIVE")
        self.refused("sqlite:busy.db", words=["busy.db"])


if __name__ == "__main__":
    with skipped_where_missing():
        programs()
        require_driver()
    unittest.main()
