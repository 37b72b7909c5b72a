-- The day before which the links of users to days have been deleted, in one row. A participation for an
-- earlier day is refused: its user's earlier link could be gone, and storing it would count the user twice.
-- It is raised before the deletion, and each batch of participations reads it first, with row locks that
-- exclude each other, so no batch can slip a participation in beside a deletion. Empty: nothing deleted yet.
CREATE TABLE forgotten (
    id BIGINT PRIMARY KEY,
    before_day TEXT NOT NULL
);
INSERT INTO forgotten (id, before_day) VALUES (1, '');
