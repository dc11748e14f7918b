-- A second, larger resource for the benchmarks only (scripts/test-db loads
-- this folder into a second database when VELLORY_TEST_DB_BENCH is set):
-- resource 9100 with 10 series, 100 subseries, 8,000 files and 80,000 items
-- (depth 4), each item in a folder of one of 1,200 boxes, the boxes on 10
-- shelves. Beside the large resource 9000 it shows whether the statements of
-- a label run follow the resource or the whole database. Ids: series
-- 500001-500010, subseries 501001-501100, files 510001-518000, items
-- 600001-680000 (their instances, sub-containers and links share the item's
-- id), boxes 20001-21200, locations 20001-20010.
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;
SET unique_checks=0;

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
VALUES (9100, 1, 2, 'Vesterbro Harbour Board Records', '["RG","9100",null,null]', 889, 335, 1, 0, 'spc-rg9100', '2024-06-02 10:00:00', '2024-06-02 10:00:00', '2024-06-02 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, component_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 500000 + seq, 1, 2, 9100, NULL, 'root@/repositories/2/resources/9100', seq - 1, 1, CONCAT('huge_', 500000 + seq), CONCAT('S', seq), CONCAT('Series ', seq), 895, 0, '2024-06-02 10:00:00', '2024-06-02 10:00:00', '2024-06-02 10:00:00' FROM seq_1_to_10;
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 501000 + seq, 1, 2, 9100, 500000 + (seq - 1) DIV 10 + 1, CONCAT(500000 + (seq - 1) DIV 10 + 1, '@archival_object'), (seq - 1) MOD 10, 1, CONCAT('huge_', 501000 + seq), CONCAT('Subseries ', seq), 898, 0, '2024-06-02 10:00:00', '2024-06-02 10:00:00', '2024-06-02 10:00:00' FROM seq_1_to_100;
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 510000 + seq, 1, 2, 9100, 501000 + (seq - 1) DIV 80 + 1, CONCAT(501000 + (seq - 1) DIV 80 + 1, '@archival_object'), (seq - 1) MOD 80, 1, CONCAT('huge_', 510000 + seq), CONCAT('File ', seq, ' – Vesterbro'), 890, 0, '2024-06-02 10:00:00', '2024-06-02 10:00:00', '2024-06-02 10:00:00' FROM seq_1_to_8000;
INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
SELECT 600000 + seq, 1, 2, 9100, 510000 + (seq - 1) DIV 10 + 1, CONCAT(510000 + (seq - 1) DIV 10 + 1, '@archival_object'), (seq - 1) MOD 10, 1, CONCAT('huge_', 600000 + seq), CONCAT('Item ', seq), 892, 0, '2024-06-02 10:00:00', '2024-06-02 10:00:00', '2024-06-02 10:00:00' FROM seq_1_to_80000;

INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
SELECT 20000 + seq, 2, 1, IF(seq MOD 2 = 1, CONCAT('3900191000', LPAD(seq, 4, '0')), NULL), CAST(seq AS CHAR), 317, '2024-06-02 11:00:00', '2024-06-02 11:00:00', '2024-06-02 11:00:00' FROM seq_1_to_1200;

INSERT INTO instance (id, json_schema_version, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
SELECT 600000 + seq, 1, 600000 + seq, 353, '2024-06-02 11:10:00', '2024-06-02 11:10:00', '2024-06-02 11:10:00' FROM seq_1_to_80000;
INSERT INTO sub_container (id, json_schema_version, instance_id, type_2_id, indicator_2, create_time, system_mtime, user_mtime)
SELECT 600000 + seq, 1, 600000 + seq, 320, CAST(seq AS CHAR), '2024-06-02 11:20:00', '2024-06-02 11:20:00', '2024-06-02 11:20:00' FROM seq_1_to_80000;
INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
SELECT 600000 + seq, 20001 + ((seq - 1) * 1200) DIV 80000, 600000 + seq, 0, '2024-06-02 11:30:00', '2024-06-02 11:30:00' FROM seq_1_to_80000;

INSERT INTO location (id, json_schema_version, building, floor, coordinate_1_label, coordinate_1_indicator, coordinate_2_label, coordinate_2_indicator, create_time, system_mtime, user_mtime)
SELECT 20000 + seq, 1, 'Vesterbro Store', '1', 'Range', CAST(seq AS CHAR), 'Shelf', '2', '2024-06-02 09:00:00', '2024-06-02 09:00:00', '2024-06-02 09:00:00' FROM seq_1_to_10;
INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, start_date, system_mtime, user_mtime)
SELECT 20000 + seq, 20000 + seq, 20001 + (seq - 1) MOD 10, 0, 'current', '2024-06-02', '2024-06-02 11:40:00', '2024-06-02 11:40:00' FROM seq_1_to_1200;

SET unique_checks=1;
SET FOREIGN_KEY_CHECKS=1;
ANALYZE TABLE archival_object, instance, sub_container, top_container, top_container_link_rlshp, top_container_housed_at_rlshp;
