-- Sample rows for the data-quality routines: repository 60, resources 60 to
-- 64, archival objects 600 to 649 and dates 600 to 619, each showing one
-- fault the date and title checks look for (or one they must pass over).
-- Loaded after data.sql. date_type single 901, inclusive 903; date_label
-- creation 906. Repository 69 does not exist (resource 63 names it).
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;

INSERT INTO repository (id, json_schema_version, repo_code, name, hidden, create_time, system_mtime, user_mtime, publish, position)
VALUES (60, 1, 'RTN', 'Routine Checks Collection', 0, '2024-05-01 09:00:00', '2024-05-01 09:00:00', '2024-05-01 09:00:00', 1, 60);

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, ead_location, finding_aid_title, finding_aid_filing_title, create_time, system_mtime, user_mtime)
VALUES
 (60, 1, 60, 'Holmgaard Papers [sup]2[/sup]', '["RTN","60",null,null]', 889, 334, 1, 0, 'rtn-60', 'https://ead.example.edu/rtn-60.xml', 'Guide to the Holmgaard Papers', '[sup]2[/sup] Papers Holmgaard', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (61, 1, 60, 'Letters of Ida Holm', '["RTN","61",null,null]', 889, 334, 1, 0, 'rtn-61', NULL, NULL, 'Letters of of Ida Holm', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (62, 1, 60, 'Harbour maps', '["RTN","62",null,null]', 889, 334, 0, 0, 'rtn-62', NULL, NULL, NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (63, 1, 69, 'Ships\tand boats', '["RTN","63",null,null]', 889, 334, 1, 0, 'rtn-63', 'https://ead.example.edu/rtn-63.xml', NULL, 'Ships and boats', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (600, 1, 60, 60, NULL, 0, 1, 'rtn_ref_600', 'Letter\tto <b>Holm</b>', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (601, 1, 60, 60, NULL, 1, 1, 'rtn_ref_601', 'Diary', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (602, 1, 60, 61, NULL, 0, 1, 'rtn_ref_602', 'Smith & Sons', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (603, 1, 60, 61, NULL, 1, 1, 'rtn_ref_603', 'Smith &amp; Sons', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (604, 1, 60, NULL, NULL, 0, 1, 'rtn_ref_604', 'Loose <i>leaf</i>', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (605, 1, 60, 62, NULL, 0, 1, 'rtn_ref_605', 'Map “North” – 1900', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (606, 1, 60, 63, NULL, 0, 1, 'rtn_ref_606', 'Deck plans', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00');

-- 600-604 have an expression only (604 names resource 60 but belongs to
-- object 602 of resource 61; 603 names an object that does not exist);
-- 605 and 606 have an expression beside a begin; 607 and 608 are neither.
INSERT INTO date (id, json_schema_version, archival_object_id, resource_id, date_type_id, label_id, expression, begin, end, create_time, system_mtime, user_mtime)
VALUES
 (600, 1, NULL, 60, 901, 906, 'circa 1920', NULL, NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (601, 1, 600, NULL, 903, 906, '1920 -\n1925', NULL, NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (602, 1, 601, NULL, 901, 906, 'ca.  1930', NULL, NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (603, 1, 649, NULL, 901, 906, 'undated', NULL, NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (604, 1, 602, 60, 901, 906, 'about 1940', NULL, NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (605, 1, NULL, 62, 903, 906, '1950-1960', '1950', '1960', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (606, 1, 605, NULL, 901, 906, '1970', '1970', NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (607, 1, NULL, 60, 901, 906, NULL, '1900', NULL, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (608, 1, NULL, 60, 901, 906, 'c. 1910', NULL, '1911', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00');

-- Identifier matching: resource 64 (rtn-64) with objects 640 and 641 in box
-- 12, folder 3 (640 comes first and wins), 642 in box 12, folder 4, and 643
-- in box 100012, folder 3 (a box number longer than the key's five digits).
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES (64, 1, 60, 'Holm family photographs', '["RTN","64",null,null]', 889, 334, 1, 0, 'rtn-64', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (640, 1, 60, 64, NULL, 0, 1, 'rtn_ref_640', 'Portraits', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (641, 1, 60, 64, NULL, 1, 1, 'rtn_ref_641', 'Portraits, duplicates', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (642, 1, 60, 64, NULL, 2, 1, 'rtn_ref_642', 'Landscapes', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (643, 1, 60, 64, NULL, 3, 1, 'rtn_ref_643', 'Oversize', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00');

INSERT INTO top_container (id, repo_id, json_schema_version, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES
 (640, 60, 1, '12', 317, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (641, 60, 1, '100012', 317, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00');

INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (640, 1, NULL, 640, 353, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (641, 1, NULL, 641, 353, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (642, 1, NULL, 642, 353, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (643, 1, NULL, 643, 353, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00');

INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, type_3_id, indicator_3, create_time, system_mtime, user_mtime)
VALUES
 (640, 1, 640, 320, '3', NULL, NULL, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (641, 1, 641, 320, '3', NULL, NULL, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (642, 1, 642, 320, '4', NULL, NULL, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (643, 1, 643, 320, '3', NULL, NULL, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00');

INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (640, 640, 640, 0, '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (641, 640, 641, 0, '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (642, 640, 642, 0, '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (643, 641, 643, 0, '2024-05-01 10:05:00', '2024-05-01 10:05:00');

-- Typographic punctuation: object 607 carries markup, two en dashes and
-- curly quotes; object 605 (above) has curly quotes but no markup and is not
-- examined; object 608 belongs to a resource that does not exist.
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (607, 1, 60, 62, NULL, 1, 1, 'rtn_ref_607', '<emph render="italic">Logbook</emph> 1901–1902–1903 “Sleipner”', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (608, 1, 60, 68, NULL, 0, 1, 'rtn_ref_608', '<emph>Orphan</emph> — lost', 890, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00');

-- Notes and processing notes: resource 60 holds a processing note column
-- and a processing-information note; object 601 a processing note column and
-- a processing-information note of its own; resource 61 a scope note whose
-- text names "ledger" twenty characters in; resource 62 has a finding-aid
-- title with the word war in its middle, resource 63 one that begins with it.
UPDATE resource SET repository_processing_note = 'Boxes\trenumbered 2019' WHERE id = 60;
UPDATE archival_object SET repository_processing_note = 'Refoldered' WHERE id = 601;
UPDATE resource SET finding_aid_title = 'Maps of the war years' WHERE id = 62;
UPDATE resource SET finding_aid_title = 'War papers' WHERE id = 63;
UPDATE resource SET finding_aid_title = 'Prewar papers and warfare' WHERE id = 64;
INSERT INTO note (id, resource_id, archival_object_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES
 (600, 60, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","persistent_id":"pi600","subnotes":[{"jsonmodel_type":"note_text","content":"Processed by R. Holm in 2019.","publish":true}]}', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (601, 61, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"sc601","subnotes":[{"jsonmodel_type":"note_text","content":"Letters and one Ledger of the Holm household, 1880-1900.","publish":true}]}', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (602, NULL, 601, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","persistent_id":"pi602","subnotes":[{"jsonmodel_type":"note_text","content":"Diary rehoused.","publish":true}]}', '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00');

-- Publication: resource 61 has one unpublished object (603), resource 63
-- none published (606); the others are all published.
UPDATE archival_object SET publish = 0 WHERE id IN (603, 606);
