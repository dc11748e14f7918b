-- Resource 7100 for the label walks: one folder with an instance in each of
-- two boxes that have no barcode (boxes 1 and 2, top containers 7101 and
-- 7102), so a walk that matched instances to boxes by barcode would give
-- both boxes the first box's fields. Ids 7100-7199.
SET NAMES utf8mb4;

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES (7100, 1, 2, 'Two Unmarked Boxes Collection', '["MS","7100",null,null]', 889, 332, 0, 0, 'spc-ms7100', '2024-07-01 10:00:00', '2024-07-01 10:00:00', '2024-07-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
VALUES
 (7101, 1, 2, 7100, NULL, 'root@/repositories/2/resources/7100', 0, 0, 'lbl_7101', 'Minutes', 895, 0, '2024-07-01 10:01:00', '2024-07-01 10:01:00', '2024-07-01 10:01:00'),
 (7102, 1, 2, 7100, 7101, '7101@archival_object', 0, 0, 'lbl_7102', 'Board minutes', 890, 0, '2024-07-01 10:02:00', '2024-07-01 10:02:00', '2024-07-01 10:02:00');

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES
 (7101, 2, 1, NULL, '1', 317, '2024-07-01 11:00:00', '2024-07-01 11:00:00', '2024-07-01 11:00:00'),
 (7102, 2, 1, NULL, '2', 317, '2024-07-01 11:00:00', '2024-07-01 11:00:00', '2024-07-01 11:00:00');

INSERT INTO instance (id, json_schema_version, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES
 (7101, 1, 7102, 353, '2024-07-01 11:10:00', '2024-07-01 11:10:00', '2024-07-01 11:10:00'),
 (7102, 1, 7102, 353, '2024-07-01 11:10:00', '2024-07-01 11:10:00', '2024-07-01 11:10:00');

INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, create_time, system_mtime, user_mtime)
VALUES
 (7101, 1, 7101, 320, '5', '2024-07-01 11:20:00', '2024-07-01 11:20:00', '2024-07-01 11:20:00'),
 (7102, 1, 7102, 320, '6', '2024-07-01 11:20:00', '2024-07-01 11:20:00', '2024-07-01 11:20:00');

INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES
 (7101, 7101, 7101, 0, '2024-07-01 11:30:00', '2024-07-01 11:30:00'),
 (7102, 7102, 7102, 0, '2024-07-01 11:30:00', '2024-07-01 11:30:00');
