-- A small CherryTree document, made from the format's documented tables.
CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, tags TEXT, is_ro INTEGER,
                   is_richtxt INTEGER, has_codebox INTEGER, has_table INTEGER, has_image INTEGER,
                   level INTEGER, ts_creation INTEGER, ts_lastsave INTEGER);
CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER);
CREATE TABLE bookmark (node_id INTEGER UNIQUE, sequence INTEGER);
CREATE TABLE codebox (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, syntax TEXT, width INTEGER,
                      height INTEGER, is_width_pix INTEGER, do_highl_bra INTEGER, do_show_linenum INTEGER);
CREATE TABLE grid (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, col_min INTEGER, col_max INTEGER);
CREATE TABLE image (node_id INTEGER, offset INTEGER, justification TEXT, anchor TEXT, png BLOB, filename TEXT,
                    link TEXT, time INTEGER);
INSERT INTO node VALUES (1, 'Home', '<?xml version="1.0" encoding="UTF-8"?><node><rich_text scale="h1">Home</rich_text><rich_text>
Plain *text* ünï and </rich_text><rich_text weight="heavy">bold</rich_text><rich_text>, </rich_text><rich_text style="italic">italic </rich_text><rich_text underline="single">under</rich_text><rich_text> </rich_text><rich_text strikethrough="true">gone</rich_text><rich_text> </rich_text><rich_text family="monospace">x = `1`</rich_text><rich_text>
See </rich_text><rich_text link="node 3">the wiki</rich_text><rich_text>, </rich_text><rich_text link="webs https://example.com/a">site</rich_text><rich_text>, </rich_text><rich_text link="node 99">lost</rich_text><rich_text>, </rich_text><rich_text link="file L2V0Yy9wYXNzd2Q=">a file</rich_text><rich_text>.
Logo: </rich_text><rich_text> and a box:
</rich_text><rich_text>
</rich_text><rich_text>
End</rich_text></node>', 'custom-colors', '', 0, 1, 1, 1, 1, 0, 0, 0);
INSERT INTO node VALUES (2, 'Projects', '', 'custom-colors', '', 0, 1, 0, 0, 0, 0, 0, 0);
INSERT INTO node VALUES (3, 'Brisko', '<?xml version="1.0" encoding="UTF-8"?><node><rich_text>Back to </rich_text><rich_text link="node 1">Home</rich_text><rich_text>.</rich_text></node>', 'custom-colors', '', 0, 1, 0, 0, 1, 1, 0, 0);
INSERT INTO node VALUES (4, 'Script', 'print(''hi'')' || char(10), 'python', '', 0, 0, 0, 0, 0, 1, 0, 0);
INSERT INTO node VALUES (5, 'Plain/notes', '<?xml version="1.0" encoding="UTF-8"?><node><rich_text>just *text* &amp; more</rich_text></node>', 'plain-text', '', 0, 0, 0, 0, 0, 0, 0, 0);
-- Siblings in their own order, not in the order of their ids.
INSERT INTO children VALUES (1, 0, 2);
INSERT INTO children VALUES (5, 0, 1);
INSERT INTO children VALUES (2, 0, 3);
INSERT INTO children VALUES (3, 2, 2);
INSERT INTO children VALUES (4, 2, 1);
INSERT INTO codebox VALUES (1, 111, 'left', 'print(1)', 'python', 300, 100, 1, 0, 0);
-- The header row is stored last.
INSERT INTO grid VALUES (1, 113, 'left',
  '<?xml version="1.0" encoding="UTF-8"?><table col_min="40" col_max="400"><row><cell>1</cell><cell>2 | 3</cell></row><row><cell>A</cell><cell>B</cell></row></table>',
  40, 400);
INSERT INTO image VALUES (1, 98, 'left', '', X'89504E470D0A1A0A0000000D49484452', '', '', 0);
-- An embedded file and an anchor of the page below.
INSERT INTO image VALUES (3, 14, 'left', '', X'6E6F746573', 'notes.txt', '', 0);
INSERT INTO image VALUES (3, 0, 'left', 'top', X'', '', '', 0);
