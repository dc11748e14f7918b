-- Resource 7400 for the label walks, with what real collections hold: a
-- restricted folder in box 1 (its box is marked in both walks), a folder
-- suppressed (withdrawn) in box 1 that gets no label, folders "2a", "4-5",
-- "8" and "10" that sort by their leading number, a title holding a DEL and
-- a TAB, and date expressions the date parser would cut ("1983-1984, 1999,
-- 2004", "1957-1958, 1961", "ca. 1978-1982"). Box 2 holds nothing
-- restricted. Ids 7400-7449.
SET NAMES utf8mb4;

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES (7400, 1, 2, 'Marsh Family Papers', '["MS","7400",null,null]', 889, 332, 0, 0, 'spc-ms7400', '2024-08-01 10:00:00', '2024-08-01 10:00:00', '2024-08-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, suppressed, create_time, system_mtime, user_mtime)
VALUES
 (7401, 1, 2, 7400, NULL, 'root@/repositories/2/resources/7400', 0, 0, 'trp_7401', 'Correspondence', 895, 0, 0, '2024-08-01 10:01:00', '2024-08-01 10:01:00', '2024-08-01 10:01:00'),
 (7402, 1, 2, 7400, 7401, '7401@archival_object', 0, 0, 'trp_7402', 'Letters to her mother', 890, 1, 0, '2024-08-01 10:02:00', '2024-08-01 10:02:00', '2024-08-01 10:02:00'),
 (7403, 1, 2, 7400, 7401, '7401@archival_object', 1, 0, 'trp_7403', CONCAT('Letters', CHAR(127 USING utf8mb4), ' to', CHAR(9 USING utf8mb4), 'family'), 890, 0, 0, '2024-08-01 10:03:00', '2024-08-01 10:03:00', '2024-08-01 10:03:00'),
 (7404, 1, 2, 7400, 7401, '7401@archival_object', 2, 0, 'trp_7404', 'Diaries', 890, 0, 0, '2024-08-01 10:04:00', '2024-08-01 10:04:00', '2024-08-01 10:04:00'),
 (7405, 1, 2, 7400, 7401, '7401@archival_object', 3, 0, 'trp_7405', 'Sketches', 890, 0, 0, '2024-08-01 10:05:00', '2024-08-01 10:05:00', '2024-08-01 10:05:00'),
 (7406, 1, 2, 7400, 7401, '7401@archival_object', 4, 0, 'trp_7406', 'Withdrawn letters', 890, 0, 1, '2024-08-01 10:06:00', '2024-08-01 10:06:00', '2024-08-01 10:06:00'),
 (7407, 1, 2, 7400, 7401, '7401@archival_object', 5, 0, 'trp_7407', 'Minutes', 890, 0, 0, '2024-08-01 10:07:00', '2024-08-01 10:07:00', '2024-08-01 10:07:00'),
 (7408, 1, 2, 7400, 7406, '7406@archival_object', 0, 0, 'trp_7408', 'Withdrawn enclosure', 890, 0, 0, '2024-08-01 10:08:00', '2024-08-01 10:08:00', '2024-08-01 10:08:00');

INSERT INTO date (id, json_schema_version, archival_object_id, resource_id, date_type_id, label_id, certainty_id, expression, begin, end, create_time, system_mtime, user_mtime)
VALUES
 (7401, 1, 7404, NULL, 903, 906, NULL, '1983-1984, 1999, 2004', NULL, NULL, '2024-08-01 10:04:00', '2024-08-01 10:04:00', '2024-08-01 10:04:00'),
 (7402, 1, 7405, NULL, 903, 906, NULL, 'ca. 1978-1982', NULL, NULL, '2024-08-01 10:05:00', '2024-08-01 10:05:00', '2024-08-01 10:05:00'),
 (7403, 1, 7407, NULL, 903, 906, NULL, '1957-1958, 1961', NULL, NULL, '2024-08-01 10:07:00', '2024-08-01 10:07:00', '2024-08-01 10:07:00'),
 (7404, 1, 7402, NULL, 903, 906, NULL, NULL, '1905', '1912', '2024-08-01 10:02:00', '2024-08-01 10:02:00', '2024-08-01 10:02:00');

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES
 (7401, 2, 1, '39007400000011', '1', 317, '2024-08-01 11:00:00', '2024-08-01 11:00:00', '2024-08-01 11:00:00'),
 (7402, 2, 1, '39007400000029', '2', 317, '2024-08-01 11:00:00', '2024-08-01 11:00:00', '2024-08-01 11:00:00');

INSERT INTO instance (id, json_schema_version, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (7401, 1, 7402, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00'),
 (7402, 1, 7403, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00'),
 (7403, 1, 7404, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00'),
 (7404, 1, 7405, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00'),
 (7405, 1, 7406, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00'),
 (7406, 1, 7407, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00'),
 (7407, 1, 7408, 353, '2024-08-01 11:10:00', '2024-08-01 11:10:00', '2024-08-01 11:10:00');

INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, create_time, system_mtime, user_mtime)
VALUES
 (7401, 1, 7401, 320, '10', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00'),
 (7402, 1, 7402, 320, '2a', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00'),
 (7403, 1, 7403, 320, '4-5', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00'),
 (7404, 1, 7404, 320, '8', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00'),
 (7405, 1, 7405, 320, '9', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00'),
 (7406, 1, 7406, 320, '1', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00'),
 (7407, 1, 7407, 320, '11', '2024-08-01 11:20:00', '2024-08-01 11:20:00', '2024-08-01 11:20:00');

INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (7401, 7401, 7401, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00'),
 (7402, 7401, 7402, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00'),
 (7403, 7401, 7403, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00'),
 (7404, 7401, 7404, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00'),
 (7405, 7401, 7405, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00'),
 (7406, 7402, 7406, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00'),
 (7407, 7401, 7407, 0, '2024-08-01 11:30:00', '2024-08-01 11:30:00');
