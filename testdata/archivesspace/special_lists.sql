-- Sample rows for the special-collection lists: processing-information
-- references, barcodes of one location, digital objects and the speeches
-- list. Repository 231 (coded "spec-lists") holds the finding aids with
-- series identifiers; repository 232 the digital objects and the speeches.
-- Ids 2310-2339 (resources) and 23100-23399 (everything else) are this
-- file's own. date_type single 901, inclusive 903; date_label creation 906.
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;

INSERT INTO repository (id, json_schema_version, repo_code, name, hidden, create_time, system_mtime, user_mtime, publish, position)
VALUES
 (231, 1, 'spec-lists', 'Special Lists Collection', 0, '2024-07-01 09:00:00', '2024-07-01 09:00:00', '2024-07-01 09:00:00', 1, 231),
 (232, 1, 'lists-other', 'Lists Other Collection', 0, '2024-07-01 09:00:00', '2024-07-01 09:00:00', '2024-07-01 09:00:00', 1, 232);

-- Processing information. 2310 III-7, 2311 III-1234 (a number part of four
-- digits), 2314 XI-14 and 2315 VII-12 are listed; 2312 XXII-3 and 2313 iii-2
-- are not series identifiers, nor is 2316 rg-2316, so their notes and
-- objects are not read.
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES
 (2310, 1, 231, 'Harbour board minutes', '["SL","2310",null,null]', 889, 334, 1, 0, 'III-7', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2311, 1, 231, 'Ferry timetables', '["SL","2311",null,null]', 889, 334, 1, 0, 'III-1234', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2312, 1, 231, 'Outside the series', '["SL","2312",null,null]', 889, 334, 1, 0, 'XXII-3', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2313, 1, 231, 'Lower-case numeral', '["SL","2313",null,null]', 889, 334, 1, 0, 'iii-2', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2314, 1, 231, 'Lighthouse logs', '["SL","2314",null,null]', 889, 334, 1, 0, 'XI-14', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2315, 1, 231, 'Pilot records', '["SL","2315",null,null]', 889, 334, 1, 0, 'VII-12', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2316, 1, 231, 'Not in a series', '["SL","2316",null,null]', 889, 334, 1, 0, 'rg-2316', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (23100, 1, 231, 2310, NULL, 0, 1, 'sl_ref_23100', 'Minutes 1901', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23101, 1, 231, 2310, NULL, 1, 1, 'sl_ref_23101', 'Minutes\t1902', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23120, 1, 231, 2312, NULL, 0, 1, 'sl_ref_23120', 'Outside, item', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23140, 1, 231, 2314, NULL, 0, 1, 'sl_ref_23140', 'Log 1', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00');

-- Resource notes: 23100 (subnotes: only I to XXI count, so iii-2 does not;
-- a year range never does), 23101, 23102 of the unlisted 2312, 23103 a scope
-- note that names processinfo in its text. Object notes: 23104 the note's
-- own text (any Roman numeral counts, iii-2 and XXV-4 too), 23105 and 23106
-- with the type in capitals or with a capital initial (not read), 23107,
-- 23108 (subnotes), 23109 of an object of the unlisted 2312.
INSERT INTO note (id, resource_id, archival_object_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES
 (23100, 2310, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"Formerly XI-14), see II-3a."},{"jsonmodel_type":"note_text","content":"Boxes of iii-2 and 1990-1995 merged."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23101, 2311, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"Split from III-7 in 2001."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23102, 2312, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"See III-7."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23103, 2315, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","subnotes":[{"jsonmodel_type":"note_text","content":"Compare II-3 (the processinfo of III-7)."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23104, NULL, 23100, 1, 1, '{"jsonmodel_type":"note_singlepart","type":"processinfo","content":["Refiled from iii-2 and XXV-4; see 1990-1995."]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23105, NULL, 23101, 1, 1, '{"jsonmodel_type":"note_multipart","type":"PROCESSINFO","subnotes":[{"jsonmodel_type":"note_text","content":"See III-7."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23106, NULL, 23101, 1, 1, '{"jsonmodel_type":"note_multipart","type":"Processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"See III-7."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23107, NULL, 23101, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"After V-1."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23108, NULL, 23140, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"Moved to III-1234 -- see VII-12b"}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23109, NULL, 23120, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"See III-7."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');

-- Barcodes of location 23100 (building Annex): container 23101 is housed
-- there twice; 23103 does not begin with 3923; 23104 holds a "_" right after
-- 3923; 23105 is at location 23101; 23106 has no barcode.
INSERT INTO location (id, json_schema_version, building, title, create_time, system_mtime, user_mtime)
VALUES
 (23100, 1, 'Annex', 'Annex [lists]', '2024-07-01 09:00:00', '2024-07-01 09:00:00', '2024-07-01 09:00:00'),
 (23101, 1, 'Annex', 'Annex [lists, other]', '2024-07-01 09:00:00', '2024-07-01 09:00:00', '2024-07-01 09:00:00');

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES
 (23101, 231, 1, '39231000001', 'L1', 317, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23102, 231, 1, '39231000002', 'L2', 317, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23103, 231, 1, '49231000003', 'L3', 317, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23104, 231, 1, '3923_000004', 'L4', 317, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23105, 231, 1, '39231000005', 'L5', 317, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23106, 231, 1, NULL, 'L6', 317, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00');

INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, system_mtime, user_mtime)
VALUES
 (23101, 23101, 23100, 0, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23102, 23102, 23100, 0, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23103, 23101, 23100, 1, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23104, 23103, 23100, 0, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23105, 23104, 23100, 0, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23106, 23105, 23101, 0, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23107, 23106, 23100, 0, 'current', '2024-07-01 10:05:00', '2024-07-01 10:05:00');

-- Digital objects of resource 2320 (dob-2320): object 23200 has a container
-- instance and then an instance with one digital object; 23201 has no
-- instance; 23202 one instance with two digital objects (linked in the order
-- 23202, 23201; 23201's publish is NULL); 23203 one instance with sixty.
-- Resource 2321 (dob-2321) has objects but no digital objects.
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES
 (2320, 1, 232, 'Digitised letters', '["LO","2320",null,null]', 889, 334, 1, 0, 'dob-2320', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2321, 1, 232, 'Letters on paper', '["LO","2321",null,null]', 889, 334, 1, 0, 'dob-2321', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (23200, 1, 232, 2320, NULL, 0, 1, 'dob_ref_23200', 'Letter one', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23201, 1, 232, 2320, NULL, 1, 1, 'dob_ref_23201', 'Envelope', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23202, 1, 232, 2320, NULL, 2, 1, 'dob_ref_23202', 'Letters two and three', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23203, 1, 232, 2320, NULL, 3, 1, 'dob_ref_23203', 'Letter book', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23210, 1, 232, 2321, NULL, 0, 1, 'dob_ref_23210', 'Paper letter', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00');

INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (23200, 1, NULL, 23200, 353, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23201, 1, NULL, 23200, 353, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23202, 1, NULL, 23202, 353, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23203, 1, NULL, 23203, 353, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23210, 1, NULL, 23210, 353, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00');

INSERT INTO digital_object (id, json_schema_version, repo_id, digital_object_id, title, publish, create_time, system_mtime, user_mtime)
VALUES
 (23200, 1, 232, 'dob-001', 'Letter “one”', 1, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23201, 1, 232, 'dob-002', 'Letter two', NULL, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23202, 1, 232, 'dob-003', 'Letter three', 0, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00');
INSERT INTO digital_object (id, json_schema_version, repo_id, digital_object_id, title, publish, create_time, system_mtime, user_mtime)
SELECT 23300 + seq, 1, 232, CONCAT('dob-book-', LPAD(seq, 2, '0')), CONCAT('Page ', seq), 1, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00' FROM seq_1_to_60;

INSERT INTO instance_do_link_rlshp (id, digital_object_id, instance_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (23200, 23200, 23201, 0, '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23201, 23202, 23202, 0, '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23202, 23201, 23202, 1, '2024-07-01 10:05:00', '2024-07-01 10:05:00');
INSERT INTO instance_do_link_rlshp (id, digital_object_id, instance_id, aspace_relationship_position, system_mtime, user_mtime)
SELECT 23300 + seq, 23300 + seq, 23203, seq - 1, '2024-07-01 10:05:00', '2024-07-01 10:05:00' FROM seq_1_to_60;

-- Speeches: series I-2330 and I-2331 list their top-level objects, I-2332
-- the objects one level below (under their parent's title). 23300 has its
-- begin only in its second date, a scope note and an "odd" note with the
-- identifier and the contents; 23301 no date and a processing note; 23302 is
-- below 23300 and not listed; 23322 (under 23320) has a processing note,
-- which does not count in the nested series; 23325 is two levels down.
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES
 (2330, 1, 232, 'Speeches of the 1950s', '["LO","2330",null,null]', 889, 334, 1, 0, 'I-2330', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2331, 1, 232, 'Speeches of the 1960s', '["LO","2331",null,null]', 889, 334, 1, 0, 'I-2331', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (2332, 1, 232, 'Speeches by topic', '["LO","2332",null,null]', 889, 334, 1, 0, 'I-2332', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (23301, 1, 232, 2330, NULL, 1, 1, 'sp_ref_23301', 'Toast at the launch', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23300, 1, 232, 2330, NULL, 0, 1, 'sp_ref_23300', 'Address to the harbour board', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23302, 1, 232, 2330, 23300, 0, 1, 'sp_ref_23302', 'Draft of the address', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23310, 1, 232, 2331, NULL, 0, 1, 'sp_ref_23310', 'Commencement speech', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23320, 1, 232, 2332, NULL, 0, 1, 'sp_ref_23320', 'Harbour', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23321, 1, 232, 2332, NULL, 1, 1, 'sp_ref_23321', 'Shipping', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23322, 1, 232, 2332, 23320, 0, 1, 'sp_ref_23322', 'Quay speech', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23323, 1, 232, 2332, 23321, 0, 1, 'sp_ref_23323', 'Ferry speech', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23324, 1, 232, 2332, 23321, 1, 1, 'sp_ref_23324', 'Second ferry speech', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00'),
 (23325, 1, 232, 2332, 23322, 0, 1, 'sp_ref_23325', 'Quay speech, notes', 890, '2024-07-01 10:05:00', '2024-07-01 10:05:00', '2024-07-01 10:05:00');

INSERT INTO date (id, json_schema_version, archival_object_id, resource_id, date_type_id, label_id, expression, begin, end, create_time, system_mtime, user_mtime)
VALUES
 (23300, 1, 23300, NULL, 901, 906, 'spring 1951', NULL, NULL, '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23301, 1, 23300, NULL, 903, 906, 'April 1951', '1951-04-02', '1951-04-03', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23302, 1, 23310, NULL, 901, 906, '1962', '1962', NULL, '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23303, 1, 23323, NULL, 903, 906, '1970-1971', '1970', '1971', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23304, 1, 23323, NULL, 901, 906, '1975', '1975', NULL, '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');

INSERT INTO note (id, resource_id, archival_object_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES
 (23300, NULL, 23300, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","subnotes":[{"jsonmodel_type":"note_text","content":"Speech on the new quay"}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23301, NULL, 23300, 1, 1, '{"jsonmodel_type":"note_multipart","type":"odd","subnotes":[{"jsonmodel_type":"note_text","content":"<list><item>Identifier: SP-17</item><item>Contents: Typescript, 4 pages</item></list>"}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23302, NULL, 23300, 1, 1, '{"jsonmodel_type":"note_multipart","type":"relatedmaterial","subnotes":[{"jsonmodel_type":"note_text","content":"See the minutes."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23303, NULL, 23301, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"Refoldered."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23304, NULL, 23301, 1, 1, '{"jsonmodel_type":"note_multipart","type":"general","subnotes":[{"jsonmodel_type":"note_text","content":"Not shown."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23305, NULL, 23322, 1, 1, '{"jsonmodel_type":"note_multipart","type":"processinfo","subnotes":[{"jsonmodel_type":"note_text","content":"Refoldered."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00'),
 (23306, NULL, 23323, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","subnotes":[{"jsonmodel_type":"note_text","content":"About ferries."}]}', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');
