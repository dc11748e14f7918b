-- Sample rows for the dates, agents, subjects, extents and notes of the
-- access class: resource 40 and its archival objects 401 to 403, with ids in
-- the 40 and 400 ranges so that they stand beside data.sql. Loaded after
-- data.sql. Enumeration ids are the stock values of schema.sql: date_type
-- single 901, inclusive 903; date_label creation 906; date_certainty
-- approximate 918; date_calendar gregorian 259; date_era ce 258;
-- linked_agent_role creator 878, source 879, subject 880; name_source local
-- 236, naf 237; subject_source lcsh 360, local 361; extent_extent_type
-- cubic_feet 274, linear_feet 277, volumes 284; extent_portion whole 923,
-- part 924; subject_term_type topical 1275, geographic 1269.
SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS=0;

INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, finding_aid_title, create_time, system_mtime, user_mtime)
VALUES (40, 1, 2, 'Fjordhaven Harbour Society Records — Minutes', '["MS","140",null,null]', 889, 334, 1, 0, 'spc-ms140', 'Guide to the Fjordhaven Harbour Society Records', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00');

INSERT INTO archival_object (id, json_schema_version, repo_id, root_record_id, parent_id, parent_name, position, publish, ref_id, component_id, title, level_id, restrictions_apply, create_time, system_mtime, user_mtime)
VALUES
 (401, 1, 2, 40, NULL, 'root@/repositories/2/resources/40', 0, 1, 'aspace_40a0000401', 'I', 'Minutes', 895, 0, '2024-04-01 10:05:00', '2024-04-01 10:05:00', '2024-04-01 10:05:00'),
 (402, 1, 2, 40, 401, '401@archival_object', 0, 1, 'aspace_40a0000402', NULL, 'Minute books', 890, 0, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (403, 1, 2, 40, 401, '401@archival_object', 1, 1, 'aspace_40a0000403', NULL, 'Loose minutes', 890, 0, '2024-04-01 10:07:00', '2024-04-01 10:07:00', '2024-04-01 10:07:00');

-- Dates. The resource's have a begin; object 402's have only an expression
-- (one of each shape the parser reads, and a few it does not), read in id
-- order; row 419 has neither begin nor expression and is still listed, as is
-- the row after it.
INSERT INTO date (id, json_schema_version, archival_object_id, resource_id, date_type_id, label_id, certainty_id, calendar_id, era_id, expression, begin, end, create_time, system_mtime, user_mtime)
VALUES
 (400, 1, NULL, 40, 903, 906, NULL, 259, 258, '1890-1940', '1890', '1940', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (401, 1, NULL, 40, 902, 906, 918, NULL, NULL, 'bulk ca. 1900-1920', '1900', '1920', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (402, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'undated', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (403, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'ca. 1950', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (404, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1950?', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (405, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1950-1955', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (406, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'January-March 1950', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (407, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'March 5, 1950', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (408, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'Winter-Spring 1950', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (409, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1950s', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (410, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1952 OR 1953', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (411, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'early 1980s', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (412, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '2005-2010', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (413, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1950-55', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (414, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'sometime in spring', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (415, 1, 402, NULL, 903, 906, 918, NULL, NULL, 'ca. 1960', '1960', NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (416, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1950 March 35', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (417, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'n.d.', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (418, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, 'ca. 1950s', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (419, 1, 402, NULL, 901, 906, NULL, NULL, NULL, NULL, NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00'),
 (420, 1, 402, NULL, NULL, 906, NULL, NULL, NULL, '1901 June 4', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00');

-- Agents of the four kinds, each with an authorized display name and an
-- earlier, not displayed, form; person 41 has a biography with a
-- chronology.
INSERT INTO agent_corporate_entity (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (40, 1, 1, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00', 'c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c040');
INSERT INTO agent_family (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (40, 1, 1, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00', 'f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f040');
INSERT INTO agent_person (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (41, 1, 1, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00', 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a041'),
       (42, 1, 1, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00', 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a042');
INSERT INTO agent_software (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (40, 1, 1, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00', 'b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b040');

INSERT INTO name_corporate_entity (id, json_schema_version, agent_corporate_entity_id, primary_name, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 40, 'Fjordhaven Harbour Society', 'Fjordhaven Harbour Society', 1, 1, 237, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (41, 1, 40, 'Harbour Society of Fjordhaven', 'Harbour Society of Fjordhaven', NULL, NULL, 236, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');
INSERT INTO name_family (id, json_schema_version, agent_family_id, family_name, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 40, 'Brantholm', 'Brantholm family', 1, 1, 236, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');
INSERT INTO name_person (id, json_schema_version, agent_person_id, primary_name, rest_of_name, name_order_id, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (41, 1, 41, 'Østergaard', 'Ingrid', 946, 'Østergaard, Ingrid, 1870-1951', 1, 1, 237, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (42, 1, 41, 'Ostergaard', 'Ingrid', 946, 'Ostergaard, Ingrid', NULL, NULL, 236, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (43, 1, 42, 'Lund', 'Peder', 946, 'Lund, Peder', 1, 1, 236, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');
INSERT INTO name_software (id, json_schema_version, agent_software_id, software_name, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 40, 'Ledger Scanner', 'Ledger Scanner 2.1', 1, 1, 236, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');

-- Links in position order: corporate, person (a subject), a row that names
-- no agent, a row that names a person and a family (listed as the family),
-- software. Object 402 links person 42.
INSERT INTO linked_agents_rlshp (id, agent_corporate_entity_id, agent_family_id, agent_person_id, agent_software_id, resource_id, archival_object_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
VALUES
 (40, 40, NULL, NULL, NULL, 40, NULL, 0, '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00', 878),
 (41, NULL, NULL, 41, NULL, 40, NULL, 1, '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00', 880),
 (42, NULL, NULL, NULL, NULL, 40, NULL, 2, '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00', 878),
 (43, NULL, 40, 42, NULL, 40, NULL, 3, '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00', 879),
 (44, NULL, NULL, NULL, 40, 40, NULL, 4, '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00', 879),
 (45, NULL, NULL, 42, NULL, NULL, 402, 0, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00', 878);

-- Subjects: 40 with three terms, 41 with one, 42 with none.
INSERT INTO term (id, json_schema_version, vocab_id, term, term_type_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 1, 'Harbors', 1275, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (41, 1, 1, 'Norway', 1269, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (42, 1, 1, 'History', 1275, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (43, 1, 1, 'Shipping', 1275, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');
INSERT INTO subject (id, json_schema_version, vocab_id, title, terms_sha1, source_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 1, 'Harbors -- Norway -- History', 'd0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d040', 360, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (41, 1, 1, 'Shipping', 'd0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d041', 361, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
       (42, 1, 1, 'Termless subject', 'd0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d042', 361, '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');
INSERT INTO subject_term (id, subject_id, term_id) VALUES (40, 40, 40), (41, 40, 41), (42, 40, 42), (43, 41, 43);
INSERT INTO subject_rlshp (id, resource_id, archival_object_id, subject_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES (40, 40, NULL, 40, 0, '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
       (41, 40, NULL, 42, 1, '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
       (42, 40, NULL, 41, 2, '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
       (43, NULL, 402, 41, 0, '2024-04-01 10:06:00', '2024-04-01 10:06:00');

INSERT INTO extent (id, json_schema_version, resource_id, archival_object_id, portion_id, number, extent_type_id, container_summary, dimensions, physical_details, create_time, system_mtime, user_mtime)
VALUES (40, 1, 40, NULL, 923, '4.5', 277, '9 boxes', NULL, 'Bound volumes and loose sheets', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
       (41, 1, 40, NULL, 924, '12', 284, NULL, '30 x 40 cm', NULL, '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
       (42, 1, NULL, 402, 923, '0.5', 274, '1 box', NULL, NULL, '2024-04-01 10:06:00', '2024-04-01 10:06:00', '2024-04-01 10:06:00');

-- Notes of every kind ArchivesSpace writes. Resource 40: a multipart note
-- with two text subnotes and a list between them, escaped quotes, a line
-- break and a \u escape; a singlepart note whose content is an array of two
-- strings; a note of exactly 1,234 octets; a note without a persistent-id
-- row; a note with two persistent-id rows. Object 403: an "odd" note, a note
-- that is not JSON and an empty one. Agents: a biography with a chronology
-- (person 41) and a general note (corporate 40).
INSERT INTO note (id, resource_id, archival_object_id, agent_person_id, agent_corporate_entity_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES
 (40, 40, NULL, NULL, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"sc40","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Minutes of the \\"Harbour Board\\" meetings.\\nBound by year.","publish":true},{"jsonmodel_type":"note_orderedlist","title":"Series","enumeration":"arabic","items":["Minutes","Letters"],"publish":true},{"jsonmodel_type":"note_text","content":"Caf\\u00e9 receipts — 1890s.","publish":true}]}', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (41, 40, NULL, NULL, NULL, 0, 1, '{"jsonmodel_type":"note_singlepart","type":"abstract","persistent_id":"ab41","content":["Records of a harbour society.","Minutes, ledgers and letters, 1890–1940."],"publish":false}', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (42, 40, NULL, NULL, NULL, 1, 1, CONCAT('{"jsonmodel_type":"note_singlepart","type":"physdesc","persistent_id":"n1234","content":["', REPEAT('Ledger pages. ', 80), 'Ends.x', '"],"publish":true}'), '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (43, 40, NULL, NULL, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"arrangement","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Arranged by year.","publish":true}]}', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (44, 40, NULL, NULL, NULL, 1, 1, '{"jsonmodel_type":"note_multipart","type":"accessrestrict","persistent_id":"ar44","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Open for research.","publish":true}]}', '2024-04-01 10:00:00', '2024-04-01 10:00:00', '2024-04-01 10:00:00'),
 (45, NULL, 403, NULL, NULL, 1, 1, '{"jsonmodel_type":"note_singlepart","publish":true,"type":"odd","content":["Found in a drawer."]}', '2024-04-01 10:07:00', '2024-04-01 10:07:00', '2024-04-01 10:07:00'),
 (46, NULL, 403, NULL, NULL, 1, 1, 'Minutes kept loose, not bound.', '2024-04-01 10:07:00', '2024-04-01 10:07:00', '2024-04-01 10:07:00'),
 (47, NULL, 403, NULL, NULL, 1, 1, '', '2024-04-01 10:07:00', '2024-04-01 10:07:00', '2024-04-01 10:07:00'),
 (48, NULL, NULL, 41, NULL, 1, 1, '{"jsonmodel_type":"note_bioghist","label":"Biographical Note","persistent_id":"bh48","publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"Ingrid Østergaard kept the minutes from 1901.","publish":true},{"jsonmodel_type":"note_chronology","title":"Life","items":[{"event_date":"1870","events":["Born in Fjordhaven"]},{"event_date":"1951","events":["Died"]}],"publish":true}]}', '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00'),
 (49, NULL, NULL, NULL, 40, 1, 1, '{"jsonmodel_type":"note_general_context","subnotes":[{"jsonmodel_type":"note_text","content":"Founded 1888.","publish":true}],"publish":true}', '2024-04-01 09:00:00', '2024-04-01 09:00:00', '2024-04-01 09:00:00');

INSERT INTO note_persistent_id (id, note_id, persistent_id, parent_type, parent_id)
VALUES (40, 40, 'sc40', 'resource', 40), (41, 41, 'ab41', 'resource', 40), (42, 42, 'n1234', 'resource', 40),
       (44, 44, 'ar44', 'resource', 40), (45, 44, 'ar44b', 'resource', 40),
       (46, 45, 'od45', 'archival_object', 403), (47, 46, 'nj46', 'archival_object', 403),
       (48, 47, 'em47', 'archival_object', 403), (49, 48, 'bh48', 'agent_person', 41);

-- Resources for the agent-name comparison: 41 names its person in direct
-- order, 42 with a middle initial between forenames and surname, 43 with a
-- filing title in direct order and an honorific; 44 links a person whose
-- heading has no comma.
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, finding_aid_filing_title, create_time, system_mtime, user_mtime)
VALUES
 (41, 1, 2, 'Papers of Ingrid Østergaard', '["MS","141",null,null]', 889, 334, 1, 0, 'MS (141)', 'Østergaard, Ingrid, papers', '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00'),
 (42, 1, 2, 'Papers of John Q Smith', '["MS","142",null,null]', 889, 334, 1, 0, 'spc-ms142', 'Smith, John Q, papers', '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00'),
 (43, 1, 2, 'Letters of Peder Lund Jr', '["MS","143",null,null]', 889, 334, 1, 0, NULL, 'Peder Lund letters', '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00'),
 (44, 1, 2, 'Harbour photographs', '["MS","144",null,null]', 889, 334, 1, 0, 'spc-ms144', 'Harbour photographs', '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00');
INSERT INTO agent_person (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (43, 1, 1, '2024-04-02 09:00:00', '2024-04-02 09:00:00', '2024-04-02 09:00:00', 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a043'),
       (44, 1, 1, '2024-04-02 09:00:00', '2024-04-02 09:00:00', '2024-04-02 09:00:00', 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a044'),
       (45, 1, 1, '2024-04-02 09:00:00', '2024-04-02 09:00:00', '2024-04-02 09:00:00', 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a045');
INSERT INTO name_person (id, json_schema_version, agent_person_id, primary_name, rest_of_name, name_order_id, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (44, 1, 43, 'Smith', 'John', 946, 'Smith, John', 1, 1, 236, '2024-04-02 09:00:00', '2024-04-02 09:00:00', '2024-04-02 09:00:00'),
       (45, 1, 44, 'Lund', 'Peder', 946, 'Lund, Peder, Jr', 1, 1, 236, '2024-04-02 09:00:00', '2024-04-02 09:00:00', '2024-04-02 09:00:00'),
       (46, 1, 45, 'Harbourmaster', NULL, 947, 'Harbourmaster', 1, 1, 236, '2024-04-02 09:00:00', '2024-04-02 09:00:00', '2024-04-02 09:00:00');
INSERT INTO linked_agents_rlshp (id, agent_person_id, resource_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
VALUES
 (46, 41, 41, 0, '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00', 878),
 (47, 43, 42, 0, '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00', 878),
 (48, 44, 43, 0, '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00', 878),
 (49, 45, 44, 0, '2024-04-02 10:00:00', '2024-04-02 10:00:00', '2024-04-02 10:00:00', 879);

-- For the agents report: corporate agent 41 is linked to fifteen published
-- resources (41, 42 and 45 to 57; 43 too, which has no EAD identifier and is not shown), so its entry shows ten of them and
-- "And 5 more"; twice to resource 45, as creator and as source, which gives
-- one line with both roles. Person 46 has the comparison form of person 41
-- and a note of its own, so the two get two files of their own.
INSERT INTO resource (id, json_schema_version, repo_id, title, identifier, level_id, resource_type_id, publish, restrictions, ead_id, create_time, system_mtime, user_mtime)
SELECT seq, 1, 2, CONCAT('Harbour Office files ', seq), CONCAT('["PO","', seq, '",null,null]'), 889, 334, 1, 0, CONCAT('spc-po', seq), '2024-04-03 10:00:00', '2024-04-03 10:00:00', '2024-04-03 10:00:00' FROM seq_45_to_57;
INSERT INTO agent_corporate_entity (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (41, 1, 1, '2024-04-03 09:00:00', '2024-04-03 09:00:00', '2024-04-03 09:00:00', 'c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c041');
INSERT INTO name_corporate_entity (id, json_schema_version, agent_corporate_entity_id, primary_name, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (42, 1, 41, 'Fjordhaven Port Office', 'Fjordhaven Port Office', 1, 1, 236, '2024-04-03 09:00:00', '2024-04-03 09:00:00', '2024-04-03 09:00:00');
INSERT INTO linked_agents_rlshp (id, agent_corporate_entity_id, resource_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
SELECT 100 + seq, 41, seq, 1, '2024-04-03 10:00:00', '2024-04-03 10:00:00', '2024-04-03 10:00:00', 878 FROM seq_41_to_57 WHERE seq <> 44;
INSERT INTO linked_agents_rlshp (id, agent_corporate_entity_id, resource_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
VALUES (200, 41, 45, 2, '2024-04-03 10:00:00', '2024-04-03 10:00:00', '2024-04-03 10:00:00', 879);
INSERT INTO agent_person (id, json_schema_version, publish, create_time, system_mtime, user_mtime, agent_sha1)
VALUES (46, 1, 1, '2024-04-03 09:00:00', '2024-04-03 09:00:00', '2024-04-03 09:00:00', 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a046');
INSERT INTO name_person (id, json_schema_version, agent_person_id, primary_name, rest_of_name, name_order_id, sort_name, authorized, is_display_name, source_id, create_time, system_mtime, user_mtime)
VALUES (47, 1, 46, 'Ostergaard', 'Ingrid', 946, 'Ostergaard, Ingrid, 1870-1951', 1, 1, 236, '2024-04-03 09:00:00', '2024-04-03 09:00:00', '2024-04-03 09:00:00');
INSERT INTO linked_agents_rlshp (id, agent_person_id, resource_id, aspace_relationship_position, create_time, system_mtime, user_mtime, role_id)
VALUES (201, 46, 44, 1, '2024-04-03 10:00:00', '2024-04-03 10:00:00', '2024-04-03 10:00:00', 880);
INSERT INTO note (id, agent_person_id, publish, notes_json_schema_version, notes, create_time, system_mtime, user_mtime)
VALUES (50, 46, 1, 1, '{"jsonmodel_type":"note_bioghist","subnotes":[{"jsonmodel_type":"note_text","content":"Another Ingrid."}]}', '2024-04-03 09:00:00', '2024-04-03 09:00:00', '2024-04-03 09:00:00');

-- Resource 56 has two top containers attached to the resource record itself:
-- Box 10 (barcode A100) and Box 2, through instances of the resource.
INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES (40, 2, 1, 'A100', '10', 317, '2024-04-03 11:00:00', '2024-04-03 11:00:00', '2024-04-03 11:00:00'),
       (41, 2, 1, NULL, '2', 317, '2024-04-03 11:00:00', '2024-04-03 11:00:00', '2024-04-03 11:00:00');
INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 56, NULL, 353, '2024-04-03 11:10:00', '2024-04-03 11:10:00', '2024-04-03 11:10:00'),
       (41, 1, 56, NULL, 353, '2024-04-03 11:10:00', '2024-04-03 11:10:00', '2024-04-03 11:10:00');
INSERT INTO sub_container (id, json_schema_version, instance_id, create_time, system_mtime, user_mtime)
VALUES (40, 1, 40, '2024-04-03 11:20:00', '2024-04-03 11:20:00', '2024-04-03 11:20:00'),
       (41, 1, 41, '2024-04-03 11:20:00', '2024-04-03 11:20:00', '2024-04-03 11:20:00');
INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
VALUES (40, 40, 40, 0, '2024-04-03 11:30:00', '2024-04-03 11:30:00'),
       (41, 41, 41, 0, '2024-04-03 11:30:00', '2024-04-03 11:30:00');

-- The shelf list of the building "Fjord Store": Range 1 Shelf 1 holds box 1,
-- box 2, box 3 and folder 7 of resource 57 (whose title has a comma and
-- quotes); resource 55 alone fills Range 1 Shelf 2, Range 1 Shelf 3 and
-- Range 2 Shelf 1 (boxes 10 to 12); Range 3 Shelf 12345 holds a container
-- without a link row and one whose instance names an archival object that
-- does not exist.
UPDATE resource SET title = 'Minutes, "fair copies" and drafts' WHERE id = 57;
INSERT INTO location (id, json_schema_version, building, coordinate_1_label, coordinate_1_indicator, coordinate_2_label, coordinate_2_indicator, create_time, system_mtime, user_mtime)
VALUES (40, 1, 'Fjord Store', 'Range', '1', 'Shelf', '1', '2024-04-04 09:00:00', '2024-04-04 09:00:00', '2024-04-04 09:00:00'),
       (41, 1, 'Fjord Store', 'Range', '1', 'Shelf', '2', '2024-04-04 09:00:00', '2024-04-04 09:00:00', '2024-04-04 09:00:00'),
       (42, 1, 'Fjord Store', 'Range', '1', 'Shelf', '3', '2024-04-04 09:00:00', '2024-04-04 09:00:00', '2024-04-04 09:00:00'),
       (43, 1, 'Fjord Store', 'Range', '2', 'Shelf', '1', '2024-04-04 09:00:00', '2024-04-04 09:00:00', '2024-04-04 09:00:00'),
       (44, 1, 'Fjord Store', 'Range', '3', 'Shelf', '12345', '2024-04-04 09:00:00', '2024-04-04 09:00:00', '2024-04-04 09:00:00');
INSERT INTO top_container (id, repo_id, json_schema_version, barcode, indicator, type_id, create_time, system_mtime, user_mtime)
VALUES (42, 2, 1, NULL, '1', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (43, 2, 1, NULL, '3', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (44, 2, 1, NULL, '2', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (45, 2, 1, NULL, '7', 320, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (46, 2, 1, NULL, '10', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (47, 2, 1, NULL, '11', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (48, 2, 1, NULL, '12', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (49, 2, 1, NULL, '90', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00'),
       (50, 2, 1, NULL, '91', 317, '2024-04-04 11:00:00', '2024-04-04 11:00:00', '2024-04-04 11:00:00');
INSERT INTO instance (id, json_schema_version, resource_id, archival_object_id, instance_type_id, create_time, system_mtime, user_mtime)
VALUES (42, 1, 57, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (43, 1, 57, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (44, 1, 57, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (45, 1, 57, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (46, 1, 55, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (47, 1, 55, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (48, 1, 55, NULL, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00'),
       (50, 1, NULL, 999999, 353, '2024-04-04 11:10:00', '2024-04-04 11:10:00', '2024-04-04 11:10:00');
INSERT INTO sub_container (id, json_schema_version, instance_id, create_time, system_mtime, user_mtime)
SELECT seq, 1, seq, '2024-04-04 11:20:00', '2024-04-04 11:20:00', '2024-04-04 11:20:00' FROM seq_42_to_50 WHERE seq <> 49;
INSERT INTO top_container_link_rlshp (id, top_container_id, sub_container_id, aspace_relationship_position, system_mtime, user_mtime)
SELECT seq, seq, seq, 0, '2024-04-04 11:30:00', '2024-04-04 11:30:00' FROM seq_42_to_50 WHERE seq <> 49;
INSERT INTO top_container_housed_at_rlshp (id, top_container_id, location_id, aspace_relationship_position, status, start_date, system_mtime, user_mtime)
VALUES (40, 42, 40, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (41, 43, 40, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (42, 44, 40, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (43, 45, 40, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (44, 46, 41, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (45, 47, 42, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (46, 48, 43, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (47, 49, 44, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00'),
       (48, 50, 44, 0, 'current', '2024-04-04', '2024-04-04 11:40:00', '2024-04-04 11:40:00');
