-- A large resource generated at load time: resource 9000 with 10 series,
-- 100 subseries, 2,000 files and 20,000 items (depth 4), each item in a
-- folder (numbered 1 to 20,000) of one of 300 boxes (about 67 folders each;
-- boxes with an even number have no barcode), the boxes on 10 shelves. Ids:
-- series 300001-300010, subseries 301001-301100, files 310001-312000, items
-- 400001-420000 (their instances, sub-containers and links share the item's
-- id), boxes 9001-9300, locations 9001-9010.
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;
SET unique_checks=0;

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES (9000, 1, 2, 'Nordhavn Port Authority Records', '["RG","9000",null,null]', 889, 335, 1, 0, 'spc-rg9000', '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, component_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 300000 + seq, 1, 2, 9000, NULL, 'root@/repositories/2/resources/9000', seq - 1, 1, CONCAT('big_', 300000 + seq), CONCAT('S', seq), CONCAT('Series ', seq), 895, 0, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00' FROM seq_1_to_10;
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 301000 + seq, 1, 2, 9000, 300000 + (seq - 1) DIV 10 + 1, CONCAT(300000 + (seq - 1) DIV 10 + 1, '@archival_object'), (seq - 1) MOD 10, 1, CONCAT('big_', 301000 + seq), CONCAT('Subseries ', seq), 898, 0, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00' FROM seq_1_to_100;
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 310000 + seq, 1, 2, 9000, 301000 + (seq - 1) DIV 20 + 1, CONCAT(301000 + (seq - 1) DIV 20 + 1, '@archival_object'), (seq - 1) MOD 20, 1, CONCAT('big_', 310000 + seq), CONCAT('File ', seq, ' – Kjøbenhavn'), 890, 0, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00' FROM seq_1_to_2000;
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 400000 + seq, 1, 2, 9000, 310000 + (seq - 1) DIV 10 + 1, CONCAT(310000 + (seq - 1) DIV 10 + 1, '@archival_object'), (seq - 1) MOD 10, 1, CONCAT('big_', 400000 + seq), CONCAT('Item ', seq), 892, 0, '2024-06-01 10:00:00', '2024-06-01 10:00:00', '2024-06-01 10:00:00' FROM seq_1_to_20000;

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
SELECT 9000 + seq, 2, 1, IF(seq MOD 2 = 1, CONCAT('3900190000', LPAD(seq, 4, '0')), NULL), CAST(seq AS CHAR), 317, '2024-06-01 11:00:00', '2024-06-01 11:00:00', '2024-06-01 11:00:00' FROM seq_1_to_300;

INSERT INTO instance (id, json_schema_version, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
SELECT 400000 + seq, 1, 400000 + seq, 353, '2024-06-01 11:10:00', '2024-06-01 11:10:00', '2024-06-01 11:10:00' FROM seq_1_to_20000;
INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, create_time, system_mtime, user_mtime)
SELECT 400000 + seq, 1, 400000 + seq, 320, CAST(seq AS CHAR), '2024-06-01 11:20:00', '2024-06-01 11:20:00', '2024-06-01 11:20:00' FROM seq_1_to_20000;
INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
SELECT 400000 + seq, 9001 + ((seq - 1) * 300) DIV 20000, 400000 + seq, 0, '2024-06-01 11:30:00', '2024-06-01 11:30:00' FROM seq_1_to_20000;

INSERT INTO location (id, json_schema_version, building, floor, coordinate_1_label, coordinate_1_indicator, coordinate_2_label, coordinate_2_indicator, create_time, system_mtime, user_mtime)
SELECT 9000 + seq, 1, 'Harbour Store', '2', 'Range', CAST(seq AS CHAR), 'Shelf', '1', '2024-06-01 09:00:00', '2024-06-01 09:00:00', '2024-06-01 09:00:00' FROM seq_1_to_10;
INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, start_date, system_mtime, user_mtime)
SELECT 9000 + seq, 9000 + seq, 9001 + (seq - 1) MOD 10, 0, 'current', '2024-06-01', '2024-06-01 11:40:00', '2024-06-01 11:40:00' FROM seq_1_to_300;

SET unique_checks=1;
