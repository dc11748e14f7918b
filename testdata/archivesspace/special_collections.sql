-- Sample rows for the special-collections lists: repository 7 (code "spec",
-- the special collections) and repository 5 (the access-note list).
-- Resources 700 to 715 and 750 to 752, archival objects 7000 to 7099, dates,
-- notes, instances, containers 7000 to 7099, locations 700 and 701.
--
-- Repository 7 holds finding aids with EAD identifiers of every form the
-- lists tell apart: Roman series numeral, hyphen, number (I-4, XIV-3), with
-- suffixes (XI-4B, II-7-5, II-7-2B, II-A, IV-3 A, IV-12a), a numeral written
-- in small letters (iii-2), a numeral past XXI (XXII-1) and identifiers that
-- are no numeral at all (1234, A-1, MS-9).
-- Loaded after schema.sql; box 317, folder 320, mixed_materials 353, date
-- types single 901 and inclusive 903, label creation 906.
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;

INSERT INTO repository (id, json_schema_version, repo_code, name, hidden, create_time, system_mtime, user_mtime, publish, position)
VALUES
 (7, 1, 'spec', 'Brantholm Special Collections', 0, '2024-06-01 09:00:00', '2024-06-01 09:00:00', '2024-06-01 09:00:00', 1, 7),
 (5, 1, 'acc5', 'Access Notes Collection', 0, '2024-06-01 09:00:00', '2024-06-01 09:00:00', '2024-06-01 09:00:00', 1, 5);

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, finding_aid_title, finding_aid_filing_title, finding_aid_date, create_time, system_mtime, user_mtime)
VALUES
 (700, 1, 7, 'Speeches <emph render="italic">and</emph> letters', '["SPEC","I-4",null,null]', 889, 334, 1, 0, 'I-4', 'Guide to the speeches', 'Speeches, guide', '2001', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (701, 1, 7, 'Harbour board minutes', '["SPEC","II-2",null,null]', 889, 334, 0, 0, 'II-2', 'Minutes of the harbour board', 'Harbour board, minutes', '2002', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (702, 1, 7, 'Ferry timetables', '["SPEC","IV-1",null,null]', 889, 334, 1, 0, 'IV-1', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (703, 1, 7, 'Numbered papers', '["SPEC","1234",null,null]', 889, 334, 1, 0, '1234', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (704, 1, 7, 'Lettered papers', '["SPEC","A-1",null,null]', 889, 334, 1, 0, 'A-1', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (705, 1, 7, 'Manuscript nine', '["SPEC","MS-9",null,null]', 889, 334, 1, 0, 'MS-9', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (706, 1, 7, 'Series twenty-two', '["SPEC","XXII-1",null,null]', 889, 334, 1, 0, 'XXII-1', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (707, 1, 7, 'Holmsted <emph>family</emph> correspondence', '["SPEC","XIV-3",null,null]', 889, 334, 1, 0, 'XIV-3', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (708, 1, 7, 'Lighthouse logs', '["SPEC","XI-4B",null,null]', 889, 334, 1, 0, 'XI-4B', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (709, 1, 7, 'Pilot records, part 5', '["SPEC","II-7-5",null,null]', 889, 334, 1, 0, 'II-7-5', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (710, 1, 7, 'Pilot records, part 2B', '["SPEC","II-7-2B",null,null]', 889, 334, 1, 0, 'II-7-2B', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (711, 1, 7, 'Pilot records, annex', '["SPEC","II-A",null,null]', 889, 334, 1, 0, 'II-A', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (712, 1, 7, 'Customs ledgers', '["SPEC","iii-2",null,null]', 889, 334, 1, 0, 'iii-2', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (713, 1, 7, 'Customs letters', '["SPEC","III-12",null,null]', 889, 334, 1, 0, 'III-12', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (714, 1, 7, 'Ferry posters', '["SPEC","IV-3 A",null,null]', 889, 334, 1, 0, 'IV-3 A', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (715, 1, 7, 'Ferry tickets', '["SPEC","IV-12a",null,null]', 889, 334, 1, 0, 'IV-12a', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (750, 1, 5, 'Closed letters', '["ACC","750",null,null]', 889, 334, 1, 1, 'acc-750', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (751, 1, 5, 'Open letters', '["ACC","751",null,null]', 889, 334, 1, 0, 'acc-751', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (752, 1, 5, 'Fragile maps', '["ACC","752",null,null]', 889, 334, 1, 1, 'acc-752', NULL, NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00');

-- Box and folder list of XIV-3 (resource 707): 7070 a top-level series
-- without containers and its children 7071 (two container instances: box 3
-- folder 12, and box 3 alone), 7072 (a top container with an empty
-- indicator) and 7073 (no container); 7074 top-level, in box 12A folder 4-5
-- item 12 a, and in box 123456 folder 1234567 b. 7075 and 7076 lie below
-- 7074 for the published/unpublished tree walk; 7077 and 7078 name each
-- other as parent. IV-1 (resource 702) has objects in two buildings, I-4
-- (resource 700) a container of its own.
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, position, publish, ref_id, title, level_id, create_time, system_mtime, user_mtime)
VALUES
 (7070, 1, 7, 707, NULL, 0, 1, 'spec_7070', 'Letters <emph render="bold">from</emph> abroad', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7071, 1, 7, 707, 7070, 0, 1, 'spec_7071', 'Letter\tto Holm', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7072, 1, 7, 707, 7070, 1, 0, 'spec_7072', 'Postcards', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7073, 1, 7, 707, 7070, 2, 1, 'spec_7073', 'Envelopes', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7074, 1, 7, 707, NULL, 1, 1, 'spec_7074', 'Oversize', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7075, 1, 7, 707, 7074, 0, 1, 'spec_7075', 'Charts', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7076, 1, 7, 707, 7075, 0, 0, 'spec_7076', 'Chart drafts', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7077, 1, 7, 707, 7078, 0, 1, 'spec_7077', 'Loop one', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7078, 1, 7, 707, 7077, 0, 1, 'spec_7078', 'Loop two', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7020, 1, 7, 702, NULL, 0, 1, 'spec_7020', 'Summer timetables', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7021, 1, 7, 702, NULL, 1, 1, 'spec_7021', 'Winter timetables', 890, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00');

-- The first date record of each gives the display: an expression; begin and
-- end; a begin alone. The second record of 7071 is not shown.
INSERT INTO date (id, json_schema_version, archival_object_id, resource_id, date_type_id, label_id, expression, begin, end, create_time, system_mtime, user_mtime)
VALUES
 (7000, 1, NULL, 707, 903, 906, 'circa 1900-1950', NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7001, 1, 7070, NULL, 901, 906, 'circa 1920', NULL, NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7002, 1, 7071, NULL, 903, 906, NULL, '1920', '1925', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7003, 1, 7071, NULL, 901, 906, 'not shown', '1930', NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7004, 1, 7072, NULL, 901, 906, NULL, '1920', NULL, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00');

INSERT INTO location (id, json_schema_version, building, title, create_time, system_mtime, user_mtime)
VALUES
 (700, 1, 'Vault North', 'Vault North', '2024-06-01 09:00:00', '2024-06-01 09:00:00', '2024-06-01 09:00:00'),
 (701, 1, 'Vault South', 'Vault South', '2024-06-01 09:00:00', '2024-06-01 09:00:00', '2024-06-01 09:00:00');

INSERT INTO top_container (id, repo_id, json_schema_version, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES
 (7000, 7, 1, '3', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7001, 7, 1, '', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7002, 7, 1, '12A', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7003, 7, 1, '123456', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7010, 7, 1, '1', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7011, 7, 1, '2', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7012, 7, 1, '9', 317, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00');

INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (7071, 1, NULL, 7071, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7072, 1, NULL, 7071, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7073, 1, NULL, 7072, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7074, 1, NULL, 7074, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7075, 1, NULL, 7074, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7020, 1, NULL, 7020, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7021, 1, NULL, 7021, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7009, 1, 700, NULL, 353, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00');

INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, type_3_id, indicator_3, create_time, system_mtime, user_mtime)
VALUES
 (7071, 1, 7071, 320, '12', NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7072, 1, 7072, NULL, NULL, NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7073, 1, 7073, NULL, NULL, NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7074, 1, 7074, 320, '4-5', 320, '12 a', '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7075, 1, 7075, 320, '1234567 b', NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7020, 1, 7020, NULL, NULL, NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7021, 1, 7021, NULL, NULL, NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7009, 1, 7009, NULL, NULL, NULL, NULL, '2024-06-01 10:05:00', '2024-06-01 10:05:00', '2024-06-01 10:05:00');

INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (7071, 7000, 7071, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7072, 7000, 7072, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7073, 7001, 7073, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7074, 7002, 7074, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7075, 7003, 7075, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7020, 7010, 7020, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7021, 7011, 7021, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00'),
 (7009, 7012, 7009, 0, '2024-06-01 10:05:00', '2024-06-01 10:05:00');

INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, start_date, system_mtime, user_mtime)
VALUES
 (7010, 7010, 700, 0, 'current', '2024-06-01', '2024-06-01 11:40:00', '2024-06-01 11:40:00'),
 (7011, 7011, 701, 0, 'current', '2024-06-01', '2024-06-01 11:40:00', '2024-06-01 11:40:00'),
 (7012, 7012, 700, 0, 'current', '2024-06-01', '2024-06-01 11:40:00', '2024-06-01 11:40:00');

-- Two agents are linked to II-2 (unpublished, so the agents report of
-- published resources does not meet them).
INSERT INTO linked_agents_rlshp (id, agent_person_id, resource_id, archival_object_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
VALUES
 (7000, 2, 701, NULL, 0, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00', 878),
 (7001, 2, 701, NULL, 1, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00', 878);

-- Access notes of repository 5: resource 750 has two access-restriction
-- notes around a scope note, 751 none, 752 one whose text spans two lines (stored with
-- the JSON escapes of CR and LF).
INSERT INTO note (id, resource_id, archival_object_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES
 (7000, 750, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"accessrestrict","persistent_id":"ar7000","subnotes":[{"jsonmodel_type":"note_text","content":"Closed until 2040.","publish":true}]}', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7001, 750, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"sc7001","subnotes":[{"jsonmodel_type":"note_text","content":"Letters.","publish":true}]}', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7002, 750, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"accessrestrict","persistent_id":"ar7002","subnotes":[{"jsonmodel_type":"note_text","content":"Ask the \\"curator\\".","publish":true}]}', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7003, 751, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"sc7003","subnotes":[{"jsonmodel_type":"note_text","content":"Open to all.","publish":true}]}', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00'),
 (7004, 752, NULL, 1, 1, '{"jsonmodel_type":"note_singlepart","type":"accessrestrict","persistent_id":"ar7004","content":["Fragile.\\r\\nUse the copies."]}', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00');

INSERT INTO note_persistent_id (id, note_id, persistent_id, parent_type, parent_id)
VALUES
 (7000, 7000, 'ar7000', 'resource', 750),
 (7001, 7001, 'sc7001', 'resource', 750),
 (7002, 7002, 'ar7002', 'resource', 750),
 (7003, 7003, 'sc7003', 'resource', 751),
 (7004, 7004, 'ar7004', 'resource', 752);
