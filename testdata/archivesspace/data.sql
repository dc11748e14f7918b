-- Sample data for the test database: one repository with three resources,
-- their archival objects, boxes and folders, locations, dates, extents, notes,
-- an agent and a subject. Enumeration ids are the stock values of schema.sql
-- (container_type box 317, folder 320; archival_record_level collection 889,
-- series 895, file 890; instance_instance_type mixed_materials 353; date_type
-- single 901, inclusive 903; date_label creation 906; extent_portion whole 923;
-- extent_extent_type linear_feet 277; date_certainty approximate 918).
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;

INSERT INTO repository (id, json_schema_version, repo_code, name, org_code, parent_institution_name, url, hidden, create_time, system_mtime, user_mtime, publish, position)
VALUES (2, 1, 'SPC', 'Special Collections', 'XxVel', 'Vellory University Library', 'https://library.example.edu/spc', 0, '2024-01-10 09:00:00', '2024-01-10 09:00:00', '2024-01-10 09:00:00', 1, 1);

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, finding_aid_title, finding_aid_filing_title, finding_aid_status_id, create_time, system_mtime, user_mtime, slug)
VALUES
 (1, 1, 2, 'Brantholm Family Papers', '["MS 101",null,null,null]', 889, 334, 1, 0, 'spc-ms101', 'Guide to the Brantholm Family Papers', 'Brantholm Family Papers', NULL, '2024-01-12 10:00:00', '2024-03-01 12:00:00', '2024-03-01 12:00:00', 'brantholm_family_papers'),
 (2, 1, 2, 'Éloïse Marchetti Collection — Letters and Photographs', '["MS 102",null,null,null]', 889, 332, 1, 1, 'spc-ms102', 'Guide to the Éloïse Marchetti Collection', 'Marchetti, Éloïse, Collection', NULL, '2024-02-02 10:00:00', '2024-02-02 10:00:00', '2024-02-02 10:00:00', NULL),
 (3, 1, 2, 'O''Brien Shipping Company Records', '["UA","17","003",null]', 889, 335, 0, 0, NULL, NULL, NULL, NULL, '2024-02-20 10:00:00', '2024-02-20 10:00:00', '2024-02-20 10:00:00', NULL);

-- Resource 1: two series, files below them.
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, component_id, title, display_string, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, 2, 1, NULL, 'root@/repositories/2/resources/1', 0, 1, 'aspace_3f1a0c11', 'I', 'Correspondence', 'Correspondence, 1890-1935', 895, 0, '2024-01-12 10:05:00', '2024-01-12 10:05:00', '2024-01-12 10:05:00'),
 (2, 1, 2, 1, 1, '1@archival_object', 0, 1, 'aspace_3f1a0c12', NULL, 'Letters from Anna Brantholm', 'Letters from Anna Brantholm, 1890-1899', 890, 0, '2024-01-12 10:06:00', '2024-01-12 10:06:00', '2024-01-12 10:06:00'),
 (3, 1, 2, 1, 1, '1@archival_object', 1, 1, 'aspace_3f1a0c13', NULL, 'Letters to the Harbour Board', 'Letters to the Harbour Board, 1901', 890, 1, '2024-01-12 10:07:00', '2024-01-12 10:07:00', '2024-01-12 10:07:00'),
 (4, 1, 2, 1, 1, '1@archival_object', 2, 1, 'aspace_3f1a0c14', NULL, '', NULL, 890, 0, '2024-01-12 10:08:00', '2024-01-12 10:08:00', '2024-01-12 10:08:00'),
 (5, 1, 2, 1, NULL, 'root@/repositories/2/resources/1', 1, 1, 'aspace_3f1a0c15', 'II', 'Photographs', 'Photographs, circa 1900-1940', 895, 0, '2024-01-12 10:09:00', '2024-01-12 10:09:00', '2024-01-12 10:09:00'),
 (6, 1, 2, 1, 5, '5@archival_object', 0, 1, 'aspace_3f1a0c16', NULL, 'Harbour views', NULL, 890, 0, '2024-01-12 10:10:00', '2024-01-12 10:10:00', '2024-01-12 10:10:00'),
 (7, 1, 2, 1, 5, '5@archival_object', 1, 0, 'aspace_3f1a0c17', NULL, 'Portraits: the "Sunday" series', NULL, 890, 0, '2024-01-12 10:11:00', '2024-01-12 10:11:00', '2024-01-12 10:11:00'),
 (8, 1, 2, 2, NULL, 'root@/repositories/2/resources/2', 0, 1, 'aspace_5b7e0a01', NULL, 'Lettres à Jean-Luc, 1952–1960', NULL, 890, 1, '2024-02-02 10:05:00', '2024-02-02 10:05:00', '2024-02-02 10:05:00'),
 (9, 1, 2, 2, NULL, 'root@/repositories/2/resources/2', 1, 1, 'aspace_5b7e0a02', NULL, 'Photographs of Kraków and Łódź', NULL, 890, 0, '2024-02-02 10:06:00', '2024-02-02 10:06:00', '2024-02-02 10:06:00'),
 (10, 1, 2, 3, NULL, 'root@/repositories/2/resources/3', 0, 0, 'aspace_7c2d9e01', '1', 'Ledgers', NULL, 890, 0, '2024-02-20 10:05:00', '2024-02-20 10:05:00', '2024-02-20 10:05:00');

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, create_time, system_mtime, user_mtime, type_id, created_for_collection)
VALUES
 (1, 2, 1, '39001000000011', '1', '2024-01-12 11:00:00', '2024-01-12 11:00:00', '2024-01-12 11:00:00', 317, '/repositories/2/resources/1'),
 (2, 2, 1, '39001000000029', '2', '2024-01-12 11:00:00', '2024-01-12 11:00:00', '2024-01-12 11:00:00', 317, '/repositories/2/resources/1'),
 (3, 2, 1, NULL, '3A', '2024-01-12 11:00:00', '2024-01-12 11:00:00', '2024-01-12 11:00:00', 317, '/repositories/2/resources/1'),
 (4, 2, 1, '39001000000045', '1', '2024-02-02 11:00:00', '2024-02-02 11:00:00', '2024-02-02 11:00:00', 317, '/repositories/2/resources/2'),
 (5, 2, 1, NULL, '1', '2024-02-20 11:00:00', '2024-02-20 11:00:00', '2024-02-20 11:00:00', 318, '/repositories/2/resources/3');

INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, NULL, 2, 353, '2024-01-12 11:10:00', '2024-01-12 11:10:00', '2024-01-12 11:10:00'),
 (2, 1, NULL, 3, 353, '2024-01-12 11:10:00', '2024-01-12 11:10:00', '2024-01-12 11:10:00'),
 (3, 1, NULL, 4, 353, '2024-01-12 11:10:00', '2024-01-12 11:10:00', '2024-01-12 11:10:00'),
 (4, 1, NULL, 6, 350, '2024-01-12 11:10:00', '2024-01-12 11:10:00', '2024-01-12 11:10:00'),
 (5, 1, NULL, 7, 350, '2024-01-12 11:10:00', '2024-01-12 11:10:00', '2024-01-12 11:10:00'),
 (6, 1, NULL, 8, 353, '2024-02-02 11:10:00', '2024-02-02 11:10:00', '2024-02-02 11:10:00'),
 (7, 1, NULL, 9, 350, '2024-02-02 11:10:00', '2024-02-02 11:10:00', '2024-02-02 11:10:00'),
 (8, 1, NULL, 10, 347, '2024-02-20 11:10:00', '2024-02-20 11:10:00', '2024-02-20 11:10:00');

INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, type_3_id, indicator_3, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, 1, 320, '1', NULL, NULL, '2024-01-12 11:20:00', '2024-01-12 11:20:00', '2024-01-12 11:20:00'),
 (2, 1, 2, 320, '2', NULL, NULL, '2024-01-12 11:20:00', '2024-01-12 11:20:00', '2024-01-12 11:20:00'),
 (3, 1, 3, 320, '3', NULL, NULL, '2024-01-12 11:20:00', '2024-01-12 11:20:00', '2024-01-12 11:20:00'),
 (4, 1, 4, 320, '1', 322, 'a', '2024-01-12 11:20:00', '2024-01-12 11:20:00', '2024-01-12 11:20:00'),
 (5, 1, 5, 320, '2', NULL, NULL, '2024-01-12 11:20:00', '2024-01-12 11:20:00', '2024-01-12 11:20:00'),
 (6, 1, 6, 320, '1', NULL, NULL, '2024-02-02 11:20:00', '2024-02-02 11:20:00', '2024-02-02 11:20:00'),
 (7, 1, 7, 320, '2', NULL, NULL, '2024-02-02 11:20:00', '2024-02-02 11:20:00', '2024-02-02 11:20:00'),
 (8, 1, 8, NULL, NULL, NULL, NULL, '2024-02-20 11:20:00', '2024-02-20 11:20:00', '2024-02-20 11:20:00');

INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (1, 1, 1, 0, '2024-01-12 11:30:00', '2024-01-12 11:30:00'),
 (2, 1, 2, 0, '2024-01-12 11:30:00', '2024-01-12 11:30:00'),
 (3, 2, 3, 0, '2024-01-12 11:30:00', '2024-01-12 11:30:00'),
 (4, 3, 4, 0, '2024-01-12 11:30:00', '2024-01-12 11:30:00'),
 (5, 3, 5, 0, '2024-01-12 11:30:00', '2024-01-12 11:30:00'),
 (6, 4, 6, 0, '2024-02-02 11:30:00', '2024-02-02 11:30:00'),
 (7, 4, 7, 0, '2024-02-02 11:30:00', '2024-02-02 11:30:00'),
 (8, 5, 8, 0, '2024-02-20 11:30:00', '2024-02-20 11:30:00');

INSERT INTO location (id, json_schema_version, building, title, floor, room, area, coordinate_1_label, coordinate_1_indicator, coordinate_2_label, coordinate_2_indicator, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, 'Main Library', 'Main Library, 3, 310 [Range: 12, Shelf: 4]', '3', '310', NULL, 'Range', '12', 'Shelf', '4', '2024-01-05 09:00:00', '2024-01-05 09:00:00', '2024-01-05 09:00:00'),
 (2, 1, 'Annex', 'Annex, B1 [Range: 2, Shelf: 1]', 'B1', NULL, 'Cold storage', 'Range', '2', 'Shelf', '1', '2024-01-05 09:00:00', '2024-01-05 09:00:00', '2024-01-05 09:00:00');

INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, start_date, system_mtime, user_mtime)
VALUES
 (1, 1, 1, 0, 'current', '2024-01-12', '2024-01-12 11:40:00', '2024-01-12 11:40:00'),
 (2, 2, 1, 0, 'current', '2024-01-12', '2024-01-12 11:40:00', '2024-01-12 11:40:00'),
 (3, 3, 2, 0, 'current', '2024-01-12', '2024-01-12 11:40:00', '2024-01-12 11:40:00'),
 (4, 4, 1, 0, 'current', '2024-02-02', '2024-02-02 11:40:00', '2024-02-02 11:40:00');

INSERT INTO date (id, json_schema_version, archival_object_id, resource_id, date_type_id, label_id, certainty_id, expression, begin, end, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, NULL, 1, 903, 906, NULL, '1890-1940', '1890', '1940', '2024-01-12 10:00:00', '2024-01-12 10:00:00', '2024-01-12 10:00:00'),
 (2, 1, 1, NULL, 903, 906, NULL, '1890-1935', '1890', '1935', '2024-01-12 10:05:00', '2024-01-12 10:05:00', '2024-01-12 10:05:00'),
 (3, 1, 2, NULL, 903, 906, NULL, NULL, '1890-03', '1899-11-30', '2024-01-12 10:06:00', '2024-01-12 10:06:00', '2024-01-12 10:06:00'),
 (4, 1, 3, NULL, 901, 906, NULL, '1901 June 4', '1901-06-04', NULL, '2024-01-12 10:07:00', '2024-01-12 10:07:00', '2024-01-12 10:07:00'),
 (5, 1, 5, NULL, 903, 906, 918, 'circa 1900-1940', '1900', '1940', '2024-01-12 10:09:00', '2024-01-12 10:09:00', '2024-01-12 10:09:00'),
 (6, 1, NULL, 2, 903, 906, NULL, '1952–1960', '1952', '1960', '2024-02-02 10:00:00', '2024-02-02 10:00:00', '2024-02-02 10:00:00');

INSERT INTO extent (id, json_schema_version, resource_id, archival_object_id, portion_id, number, extent_type_id, container_summary, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, 1, NULL, 923, '2.5', 277, '3 boxes', '2024-01-12 10:00:00', '2024-01-12 10:00:00', '2024-01-12 10:00:00'),
 (2, 1, 2, NULL, 923, '0.5', 277, '1 box', '2024-02-02 10:00:00', '2024-02-02 10:00:00', '2024-02-02 10:00:00'),
 (3, 1, 3, NULL, 923, '1', 274, NULL, '2024-02-20 10:00:00', '2024-02-20 10:00:00', '2024-02-20 10:00:00');

-- Note 3 holds a long text (about 100 KB) for the reader's long-value tests:
-- its content is the sentence 'The harbour ledger continues. ' 3500 times.
INSERT INTO note (id, resource_id, archival_object_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES
 (1, 1, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"a1b2c3d4e5","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Letters, diaries and photographs of the Brantholm family of Fjordhaven.","publish":true}]}', '2024-01-12 10:00:00', '2024-01-12 10:00:00', '2024-01-12 10:00:00'),
 (2, 1, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"accessrestrict","persistent_id":"f6a7b8c9d0","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Box 2 is closed until 2030.","publish":true}]}', '2024-01-12 10:00:00', '2024-01-12 10:00:00', '2024-01-12 10:00:00'),
 (3, 3, NULL, 0, 1, CONCAT('{"jsonmodel_type":"note_singlepart","type":"abstract","content":["', REPEAT('The harbour ledger continues. ', 3500), '"]}'), '2024-02-20 10:00:00', '2024-02-20 10:00:00', '2024-02-20 10:00:00'),
 (4, NULL, 8, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"0c1d2e3f4a","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Lettres d’Éloïse, écrites à Paris.","publish":true}]}', '2024-02-02 10:05:00', '2024-02-02 10:05:00', '2024-02-02 10:05:00');

INSERT INTO note_persistent_id (id, note_id, persistent_id, parent_type, parent_id)
VALUES (1, 1, 'a1b2c3d4e5', 'resource', 1), (2, 2, 'f6a7b8c9d0', 'resource', 1), (3, 4, '0c1d2e3f4a', 'archival_object', 8);

INSERT INTO agent_person (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (2, 1, 1, '2024-01-12 09:00:00', '2024-01-12 09:00:00', '2024-01-12 09:00:00', 'b6f2d8e0c4a1935e7f0d2c8b1a6e4f3d9c7b5a21');
INSERT INTO name_person (id, json_schema_version, agent_person_id, primary_name, rest_of_name, name_order_id, sort_name, dates, authorized, is_display_name, source_id, rules_id, create_time, system_mtime, user_mtime)
VALUES (2, 1, 2, 'Brantholm', 'Anna', 946, 'Brantholm, Anna, 1865-1941', '1865-1941', 1, 1, 237, 242, '2024-01-12 09:00:00', '2024-01-12 09:00:00', '2024-01-12 09:00:00');
INSERT INTO linked_agents_rlshp (id, agent_person_id, resource_id, archival_object_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
VALUES (1, 2, 1, NULL, 0, '2024-01-12 10:00:00', '2024-01-12 10:00:00', '2024-01-12 10:00:00', 878);

INSERT INTO term (id, json_schema_version, vocab_id, term, term_type_id, create_time, system_mtime, user_mtime)
VALUES (1, 1, 1, 'Harbors -- Norway', 1275, '2024-01-12 09:00:00', '2024-01-12 09:00:00', '2024-01-12 09:00:00');
INSERT INTO subject (id, json_schema_version, vocab_id, title, terms_sha1, source_id, create_time, system_mtime, user_mtime)
VALUES (1, 1, 1, 'Harbors -- Norway', '4e1f0a9c2b7d6e5f3a8c1b0d9e2f7a6c5b4d3e21', 360, '2024-01-12 09:00:00', '2024-01-12 09:00:00', '2024-01-12 09:00:00');
INSERT INTO subject_term (id, subject_id, term_id) VALUES (1, 1, 1);
INSERT INTO subject_rlshp (id, resource_id, archival_object_id, subject_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES (1, 1, NULL, 1, 0, '2024-01-12 10:00:00', '2024-01-12 10:00:00');

-- Resources 10 and 11 for the access class (ids 10-19, objects 100-199):
-- a tree of series, subseries, files and items; boxes 2, 10 and 1A of one
-- type (listed 1A, 2, 10), box 20 holding twenty folders, box 100001 beside
-- box 1, boxes without barcodes, a top container without a location,
-- locations shared and not, a digital object, a resource-level instance,
-- titles with non-ASCII text and markup. Level ids: collection 889, series
-- 895, subseries 898, file 890, item 892; container types box 317, folder
-- 320, reel 323; instance types mixed_materials 353, digital_object 349;
-- finding-aid status in_progress 342.
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, repository_processing_note, ead_id, finding_aid_title, finding_aid_subtitle, finding_aid_filing_title, finding_aid_note, finding_aid_author, finding_aid_date, finding_aid_status_id, create_time, system_mtime, user_mtime)
VALUES
 (10, 1, 2, 'Hålogaland Shipping Papers', '["MS","123",null,null]', 889, 334, 1, 1, 'Rehoused 2024', 'spc-ms123', 'Guide to the Hålogaland Shipping Papers', 'A “finding” aid', 'Hålogaland Shipping Papers', 'Über <emph render="italic">notes</emph>', 'Åse Lindqvist', '2024', 342, '2024-05-01 10:00:00', '2024-05-01 10:00:00', '2024-05-01 10:00:00'),
 (11, 1, 2, 'Small Box Collection', '["MS",null,null,null]', 889, 332, 0, 0, NULL, 'spc-ms124', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-05-02 10:00:00', '2024-05-02 10:00:00', '2024-05-02 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, component_id, title, display_string, level_id, other_level, restrictions_apply, repository_processing_note, create_time, system_mtime, user_mtime)
VALUES
 (100, 1, 2, 10, NULL, 'root@/repositories/2/resources/10', 0, 1, 'ref10_100', 'I', 'Correspondence', 'Correspondence', 895, NULL, 0, NULL, '2024-05-01 10:01:00', '2024-05-01 10:01:00', '2024-05-01 10:01:00'),
 (101, 1, 2, 10, 100, '100@archival_object', 0, 1, 'ref10_101', 'A', 'Family letters', NULL, 898, NULL, 0, NULL, '2024-05-01 10:02:00', '2024-05-01 10:02:00', '2024-05-01 10:02:00'),
 (102, 1, 2, 10, 101, '101@archival_object', 0, 1, 'ref10_102', NULL, 'Letters, <emph render="italic">1950–1955</emph>', NULL, 890, NULL, 1, 'Fragile', '2024-05-01 10:03:00', '2024-05-01 10:03:00', '2024-05-01 10:03:00'),
 (103, 1, 2, 10, 101, '101@archival_object', 1, 0, 'ref10_103', NULL, 'Letters to «Jean»', NULL, 890, NULL, 0, NULL, '2024-05-01 10:04:00', '2024-05-01 10:04:00', '2024-05-01 10:04:00'),
 (104, 1, 2, 10, 103, '103@archival_object', 0, 1, 'ref10_104', NULL, 'Postcard from Tromsø', NULL, 892, NULL, 0, NULL, '2024-05-01 10:05:00', '2024-05-01 10:05:00', '2024-05-01 10:05:00'),
 (105, 1, 2, 10, 100, '100@archival_object', 1, 1, 'ref10_105', 'B', 'Business letters', NULL, 898, NULL, 0, NULL, '2024-05-01 10:06:00', '2024-05-01 10:06:00', '2024-05-01 10:06:00'),
 (106, 1, 2, 10, NULL, 'root@/repositories/2/resources/10', 1, 1, 'ref10_106', 'II', 'Photographs', NULL, 893, 'portfolio', 0, NULL, '2024-05-01 10:07:00', '2024-05-01 10:07:00', '2024-05-01 10:07:00'),
 (107, 1, 2, 10, 106, '106@archival_object', 1, 1, 'ref10_107', NULL, 'Harbour panoramas', NULL, 890, NULL, 0, NULL, '2024-05-01 10:08:00', '2024-05-01 10:08:00', '2024-05-01 10:08:00'),
 (108, 1, 2, 10, 106, '106@archival_object', 0, 1, 'ref10_108', NULL, 'Ships at anchor', NULL, 890, NULL, 0, NULL, '2024-05-01 10:09:00', '2024-05-01 10:09:00', '2024-05-01 10:09:00'),
 (150, 1, 2, 11, NULL, 'root@/repositories/2/resources/11', 0, 1, 'ref11_150', NULL, 'Loose items', NULL, 890, NULL, 0, NULL, '2024-05-02 10:01:00', '2024-05-02 10:01:00', '2024-05-02 10:01:00'),
 (151, 1, 2, 11, NULL, 'root@/repositories/2/resources/11', 1, 1, 'ref11_151', NULL, 'More items', NULL, 890, NULL, 0, NULL, '2024-05-02 10:02:00', '2024-05-02 10:02:00', '2024-05-02 10:02:00');
-- Twenty files of subseries B, all in box 20 (folders 1 to 20).
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 109 + seq, 1, 2, 10, 105, '105@archival_object', seq, 1, CONCAT('ref10_', 109 + seq), CONCAT('Ledger letters ', seq), 890, 0, '2024-05-01 10:10:00', '2024-05-01 10:10:00', '2024-05-01 10:10:00' FROM seq_1_to_20;

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES
 (10, 2, 1, '39001000100002', '2', 317, '2024-05-01 11:00:00', '2024-05-01 11:00:00', '2024-05-01 11:00:00'),
 (11, 2, 1, NULL, '10', 317, '2024-05-01 11:00:00', '2024-05-01 11:00:00', '2024-05-01 11:00:00'),
 (12, 2, 1, NULL, '1A', 317, '2024-05-01 11:00:00', '2024-05-01 11:00:00', '2024-05-01 11:00:00'),
 (13, 2, 1, '39001000100020', '20', 317, '2024-05-01 11:00:00', '2024-05-01 11:00:00', '2024-05-01 11:00:00'),
 (14, 2, 1, '39001000100001', '100001', 317, '2024-05-01 11:00:00', '2024-05-01 11:00:00', '2024-05-01 11:00:00'),
 (15, 2, 1, NULL, '1', 317, '2024-05-01 11:00:00', '2024-05-01 11:00:00', '2024-05-01 11:00:00'),
 (16, 2, 1, NULL, '', 323, '2024-05-02 11:00:00', '2024-05-02 11:00:00', '2024-05-02 11:00:00'),
 (17, 2, 1, NULL, '5', 317, '2024-05-02 11:00:00', '2024-05-02 11:00:00', '2024-05-02 11:00:00');

-- Instances 100-199 and their sub-containers (same ids), links 100-199.
INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (100, 1, NULL, 102, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (101, 1, NULL, 103, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (102, 1, NULL, 104, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (103, 1, NULL, 104, 349, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (104, 1, NULL, 107, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (105, 1, NULL, 108, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (106, 1, 10, NULL, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00'),
 (107, 1, NULL, 150, 353, '2024-05-02 11:10:00', '2024-05-02 11:10:00', '2024-05-02 11:10:00'),
 (108, 1, NULL, 151, 353, '2024-05-02 11:10:00', '2024-05-02 11:10:00', '2024-05-02 11:10:00');
INSERT INTO instance (id, json_schema_version, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
SELECT 109 + seq, 1, 109 + seq, 353, '2024-05-01 11:10:00', '2024-05-01 11:10:00', '2024-05-01 11:10:00' FROM seq_1_to_20;

INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, type_3_id, indicator_3, create_time, system_mtime, user_mtime)
VALUES
 (100, 1, 100, 320, '1', NULL, NULL, '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00'),
 (101, 1, 101, 320, '1', 322, 'b', '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00'),
 (102, 1, 102, 320, '3', NULL, NULL, '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00'),
 (104, 1, 104, 320, '1', NULL, NULL, '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00'),
 (105, 1, 105, 320, '1', NULL, NULL, '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00'),
 (106, 1, 106, 320, '9', NULL, NULL, '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00'),
 (107, 1, 107, NULL, NULL, NULL, NULL, '2024-05-02 11:20:00', '2024-05-02 11:20:00', '2024-05-02 11:20:00'),
 (108, 1, 108, NULL, NULL, NULL, NULL, '2024-05-02 11:20:00', '2024-05-02 11:20:00', '2024-05-02 11:20:00'),
 (130, 1, 101, 320, '2', NULL, NULL, '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00');
INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, create_time, system_mtime, user_mtime)
SELECT 109 + seq, 1, 109 + seq, 320, CAST(seq AS CHAR), '2024-05-01 11:20:00', '2024-05-01 11:20:00', '2024-05-01 11:20:00' FROM seq_1_to_20;

-- Object 103 sits in box 10 through two sub-containers (folders 1 and 2).
INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (100, 10, 100, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00'),
 (101, 11, 101, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00'),
 (102, 12, 102, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00'),
 (104, 14, 104, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00'),
 (105, 15, 105, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00'),
 (106, 11, 106, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00'),
 (107, 16, 107, 0, '2024-05-02 11:30:00', '2024-05-02 11:30:00'),
 (108, 17, 108, 0, '2024-05-02 11:30:00', '2024-05-02 11:30:00'),
 (130, 11, 130, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00');
INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
SELECT 109 + seq, 13, 109 + seq, 0, '2024-05-01 11:30:00', '2024-05-01 11:30:00' FROM seq_1_to_20;

INSERT INTO location (id, json_schema_version, building, title, floor, room, area, coordinate_1_label, coordinate_1_indicator, coordinate_2_label, coordinate_2_indicator, coordinate_3_label, coordinate_3_indicator, create_time, system_mtime, user_mtime)
VALUES
 (10, 1, 'Main', 'Main, 3 [Range: 12, Shelf: 4]', '3', NULL, NULL, 'Range', '12', 'Shelf', '4', NULL, NULL, '2024-05-01 09:00:00', '2024-05-01 09:00:00', '2024-05-01 09:00:00'),
 (11, 1, '', 'Range 12', NULL, NULL, NULL, 'Range', '12', NULL, NULL, NULL, NULL, '2024-05-01 09:00:00', '2024-05-01 09:00:00', '2024-05-01 09:00:00'),
 (12, 1, 'Annex', 'Annex, Vault ü', NULL, 'Vault ü', NULL, 'Range', '12345', 'Shelf', '2', 'Slot', '7', '2024-05-01 09:00:00', '2024-05-01 09:00:00', '2024-05-01 09:00:00');

-- Boxes 2 and 10 share location 10; box 100001 and box 1 have none.
INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, start_date, system_mtime, user_mtime)
VALUES
 (10, 10, 10, 0, 'current', '2024-05-01', '2024-05-01 11:40:00', '2024-05-01 11:40:00'),
 (11, 11, 10, 0, 'current', '2024-05-01', '2024-05-01 11:40:00', '2024-05-01 11:40:00'),
 (12, 12, 11, 0, 'current', '2024-05-01', '2024-05-01 11:40:00', '2024-05-01 11:40:00'),
 (13, 13, 12, 0, 'current', '2024-05-01', '2024-05-01 11:40:00', '2024-05-01 11:40:00'),
 (14, 12, 10, 1, 'previous', '2023-01-01', '2024-05-01 11:40:00', '2024-05-01 11:40:00');

INSERT INTO digital_object (id, json_schema_version, repo_id, digital_object_id, title, publish, create_time, system_mtime, user_mtime)
VALUES (10, 1, 2, 'dao-104', 'Postcard — recto', 1, '2024-05-01 11:50:00', '2024-05-01 11:50:00', '2024-05-01 11:50:00'),
       (11, 1, 2, 'dao-104b', 'Postcard — verso', 0, '2024-05-01 11:50:00', '2024-05-01 11:50:00', '2024-05-01 11:50:00');
INSERT INTO instance_do_link_rlshp (id, digital_object_id, instance_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES (10, 10, 103, 0, '2024-05-01 11:50:00', '2024-05-01 11:50:00'),
       (11, 11, 103, 1, '2024-05-01 11:50:00', '2024-05-01 11:50:00');
